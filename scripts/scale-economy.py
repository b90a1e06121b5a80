#!/usr/bin/env python3
"""Writes the prices of levels 2 to 5 from level 1's: level N charges level 1's prices times
FACTOR^(N-1), rounded to 5 (to 10 from 1,000 on). Level 1's tables are content/assets/
Level1Economy.json and the level's area assets (ArtistArea1.json, DrawArea2.json, ...); the
extra artist areas of later levels continue level 1's list with EXTRA_ARTISTS before the
factor. The gates and a drawn picture's base value are set per level below (they do not follow
the factor: see content/README.md). Only price fields are written; everything else in the files
stays as it is.

    scripts/scale-economy.py          # writes the files
    scripts/scale-economy.py --check  # lists the files that differ, writes nothing (exit 1)
"""
import json
import os
import re
import sys

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "assets")
FACTOR = 1.6
EXTRA_ARTISTS = [250, 265, 305]  # level 1's prices of artist areas 4, 5 and 6
GATES = {1: 800, 2: 1080, 3: 1900, 4: 3000, 5: 5000}
MONEY_MIN = {1: 180, 2: 440, 3: 800, 4: 1450, 5: 3000}
# A shelf group's price starts at ShelfParentStartMoney and rises by it with each group started
# (ShelfParentNewMoney is the price now); level 5's ten groups would cost more than twice its
# gate at the factor's price.
SHELF_START = {5: 140}
TRIM = {3: 0.8, 4: 0.65, 5: 0.65}
# Prices set by hand after the factor. Level 4's fifth artist area costs more than its last shelf
# group, so that the group (which shows the plant corner) comes first and the plant corner comes
# into reach while the player saves for the artist: bought the other way round, the fourth and
# fifth artists and the last group came one after another with nothing new in view. Level 2's
# third draw area costs less than the factor's 720, so that its last save (for the gate, from
# what the draw area leaves) stays well within two minutes. Level 4's first artist costs less
# than level 1's 40: level 3's gate is paid by the sale that covers it and can leave less than
# 40 coins, and with nothing to buy the player waits half a minute for a first drawing's sale.
OVERRIDES = {"Level4ArtistArea5": 760, "Level2DrawArea3": 680, "Level4ArtistArea1": 25}
# Entries of the economies' price lists set by hand: (file, list, index): price. Level 5's third
# assistant costs 1,050, not the factor's 980 (the price of its eighth shelf group): bought along
# with that group and the fourth artist, the three left up to two minutes with nothing new in view.
ECONOMY_OVERRIDES = {("Level5Economy", "AssistantsOpeningMoney", 2): 1050}

ECONOMY_LISTS = ["PlayerLevelUpMoney", "ChargeSpeedLevelUpMoney", "AssistantsOpeningMoney",
                 "AssistantsSpeedLevelUpMoney", "AssistantsCapacityLevelUpMoney"]
ECONOMY_PRICES = ["CashierOpeningMoney", "ShelfParentStartMoney", "ShelfParentNewMoney", "RedColorMoney",
                  "BlueColorMoney"]


def price(base, level):
    v = base * FACTOR ** (level - 1) * TRIM.get(level, 1.0)
    step = 10 if v >= 1000 else 5
    return int(round(v / step)) * step


def load(name):
    with open(os.path.join(ASSETS, name + ".json")) as f:
        return json.load(f)


def opening_field(fields):
    keys = [k for k in fields if k.endswith("OpeningMoney")]
    return keys[0] if len(keys) == 1 else None


def wanted():
    """(file name, {field: value}) for every price this script owns."""
    out = []
    base_economy = load("Level1Economy")["fields"]
    out.append(("Level1Economy", {"moneyMin": MONEY_MIN[1]}))
    out.append(("Level1Gate", {"NextLevelOpeningMoney": GATES[1]}))
    for level in range(2, 6):
        fields = {k: [ECONOMY_OVERRIDES.get(("Level%dEconomy" % level, k, i), price(v, level)) for i, v in enumerate(base_economy[k])]
                  for k in ECONOMY_LISTS}
        fields.update({k: price(base_economy[k], level) for k in ECONOMY_PRICES})
        fields["moneyMin"] = MONEY_MIN[level]
        if level in SHELF_START:
            fields["ShelfParentStartMoney"] = fields["ShelfParentNewMoney"] = SHELF_START[level]
        out.append(("Level%dEconomy" % level, fields))
        out.append(("Level%dGate" % level, {"NextLevelOpeningMoney": GATES[level]}))
        for name in sorted(os.listdir(ASSETS)):
            prefix = "Level%d" % level
            if not name.startswith(prefix) or not name.endswith(".json"):
                continue
            stem = name[len(prefix):-5]
            # Shelf groups take their prices from the economy (ShelfParentStartMoney, ...).
            if stem in ("Economy", "Gate") or stem.startswith("ShelfGroup"):
                continue
            base_name = stem
            if stem == "ArtistArea1" and level >= 4:
                # A won gate can leave little in the wallet, and a shop earns nothing before its
                # first artist paints: levels without starting money (4 and 5) charge level 1's
                # price for the first artist, or less (OVERRIDES).
                first = load("ArtistArea1")["fields"]["ArtistAreaParentOpeningMoney"]
                out.append((prefix + stem, {"ArtistAreaParentOpeningMoney": OVERRIDES.get(prefix + stem, first)}))
                continue
            if stem.startswith("ArtistArea") and int(stem[len("ArtistArea"):]) > 3:
                base = EXTRA_ARTISTS[int(stem[len("ArtistArea"):]) - 4]
            elif os.path.exists(os.path.join(ASSETS, base_name + ".json")):
                key = opening_field(load(base_name)["fields"])
                if key is None:
                    continue
                base = load(base_name)["fields"][key]
            else:
                sys.exit("no level 1 asset for " + name)
            key = opening_field(load(prefix + stem)["fields"])
            if key is None:
                continue
            # An area open from the start (price 0) stays free.
            value = price(base, level) if base else 0
            out.append((prefix + stem, {key: OVERRIDES.get(prefix + stem, value)}))
    return out


def main():
    check = "--check" in sys.argv[1:]
    differing = []
    for name, fields in wanted():
        doc = load(name)
        changed = {k: v for k, v in fields.items() if doc["fields"].get(k) != v}
        if not changed:
            continue
        differing.append(name + ": " + ", ".join("%s %s -> %s" % (k, doc["fields"].get(k), v) for k, v in changed.items()))
        if not check:
            path = os.path.join(ASSETS, name + ".json")
            with open(path) as f:
                text = f.read()
            # Only the values change: the files keep their layout.
            for k, v in changed.items():
                value = json.dumps(v).replace(",", ", ").replace(",  ", ", ")
                pattern = r'("%s":\s*)(\[[^\]]*\]|-?[0-9.]+)' % re.escape(k)
                text, n = re.subn(pattern, lambda m: m.group(1) + value, text, count=1)
                if n != 1:
                    sys.exit(name + ": no field " + k)
            with open(path, "w") as f:
                f.write(text)
    for line in differing:
        print(line)
    return 1 if check and differing else 0


if __name__ == "__main__":
    sys.exit(main())
