#!/usr/bin/env python3
"""Writes the painting templates of the content folder: the three colour sets, each picture a
frame and a canvas with shapes built from primitives. Run it after changing the pictures below;
the files it writes are ordinary content.

The artist areas (brush and spray) and the shelf group were first written from the layouts
below too; they are kept by hand since (the pay-down look was added to them), so the script
writes them only with --areas, into the folder given by --out (for comparing layouts)."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "templates")


def mesh(kind, color, unlit=False):
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "materials": [{"color": color, "unlit": unlit}]}}


def obj(name, pos=None, scale=None, rot=None, components=None, children=None, layer=None, active=None):
    o = {"name": name}
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# --- paintings ------------------------------------------------------------------------------
# Canvas coordinates: u, v in -0.5..0.5 across the canvas; shapes lie just in front of it.
CANVAS_W, CANVAS_H = 0.70, 0.52
SHAPE_Z = -0.038


def shape(name, kind, u, v, w, h, color, angle=0.0, depth=0.0):
    # Flat shapes: quads face the viewer; spheres and cones are flattened to discs and triangles.
    scale = [w * CANVAS_W, h * CANVAS_H, 1 if kind == "Quad" else 0.004]
    return obj(name, pos=[u * CANVAS_W, v * CANVAS_H, SHAPE_Z - depth], scale=scale, rot=[0, 0, angle],
               components=[mesh(kind, color, unlit=True)])


def mountains(c):
    return [shape("Sky", "Quad", 0, 0.2, 1, 0.6, c["light"]),
            shape("PeakLeft", "Cone", -0.2, -0.1, 0.6, 0.7, c["dark"], depth=0.001),
            shape("PeakRight", "Cone", 0.22, -0.18, 0.55, 0.55, c["mid"], depth=0.002),
            shape("Snow", "Cone", -0.2, 0.17, 0.17, 0.16, c["canvas"], depth=0.003)]


def house(c):
    return [shape("Ground", "Quad", 0, -0.38, 1, 0.24, c["mid"]),
            shape("Wall", "Quad", 0, -0.1, 0.42, 0.4, c["dark"], depth=0.001),
            shape("Roof", "Cone", 0, 0.22, 0.56, 0.3, c["accent"], depth=0.001),
            shape("Door", "Quad", 0.06, -0.2, 0.1, 0.2, c["light"], depth=0.002),
            shape("Window", "Quad", -0.1, -0.03, 0.1, 0.1, c["light"], depth=0.002)]


def portrait(c):
    return [shape("Back", "Quad", 0, 0, 1, 1, c["light"]),
            shape("Shoulders", "Sphere", 0, -0.48, 0.62, 0.5, c["dark"], depth=0.001),
            shape("Head", "Sphere", 0, 0.08, 0.3, 0.44, c["mid"], depth=0.002),
            shape("Hair", "Sphere", 0, 0.22, 0.32, 0.2, c["accent"], depth=0.003)]


def sunset(c):
    return [shape("Sky", "Quad", 0, 0.15, 1, 0.7, c["light"]),
            shape("Sun", "Sphere", 0.18, 0.12, 0.3, 0.4, c["accent"], depth=0.001),
            shape("HillBack", "Sphere", -0.25, -0.42, 0.9, 0.55, c["mid"], depth=0.002),
            shape("HillFront", "Sphere", 0.3, -0.5, 0.9, 0.45, c["dark"], depth=0.003)]


def flower(c):
    petals = [shape("Petal%d" % i, "Sphere", u, v, 0.2, 0.27, c["accent"], depth=0.001)
              for i, (u, v) in enumerate([(0, 0.25), (0, -0.05), (-0.14, 0.1), (0.14, 0.1)])]
    return ([shape("Back", "Quad", 0, 0, 1, 1, c["light"]),
             shape("Stem", "Quad", 0, -0.28, 0.04, 0.45, c["dark"], depth=0.0005)] + petals +
            [shape("Heart", "Sphere", 0, 0.1, 0.13, 0.17, c["mid"], depth=0.002)])


def tree(c):
    return [shape("Ground", "Quad", 0, -0.4, 1, 0.2, c["mid"]),
            shape("Trunk", "Quad", 0, -0.18, 0.08, 0.34, c["dark"], depth=0.001),
            shape("Crown", "Sphere", 0, 0.12, 0.5, 0.52, c["accent"], depth=0.002),
            shape("Apple", "Sphere", 0.12, 0.05, 0.07, 0.09, c["light"], depth=0.003)]


def waves(c):
    return ([shape("Sky", "Quad", 0, 0.25, 1, 0.5, c["light"])] +
            [shape("Wave%d" % i, "Sphere", u, v, 0.7, 0.22, col, depth=0.001 * (i + 1))
             for i, (u, v, col) in enumerate([(-0.2, -0.05, c["mid"]), (0.2, -0.2, c["dark"]), (-0.1, -0.38, c["accent"])])])


def moon(c):
    stars = [shape("Star%d" % i, "Quad", u, v, 0.05, 0.066, c["canvas"], angle=45, depth=0.001)
             for i, (u, v) in enumerate([(-0.35, 0.3), (-0.1, 0.38), (0.3, -0.25), (-0.3, -0.2), (0.05, -0.35)])]
    return ([shape("Night", "Quad", 0, 0, 1, 1, c["dark"]),
             shape("Moon", "Sphere", 0.18, 0.15, 0.3, 0.4, c["light"], depth=0.001),
             shape("Shadow", "Sphere", 0.26, 0.2, 0.24, 0.32, c["dark"], depth=0.002)] + stars)


def stripes(c):
    return [shape("Back", "Quad", 0, 0, 1, 1, c["light"]),
            shape("Band1", "Quad", -0.25, 0, 0.16, 1.3, c["dark"], angle=25, depth=0.001),
            shape("Band2", "Quad", 0.02, 0, 0.16, 1.3, c["accent"], angle=25, depth=0.001),
            shape("Band3", "Quad", 0.3, 0, 0.16, 1.3, c["mid"], angle=25, depth=0.001),
            shape("Dot", "Sphere", 0.3, 0.3, 0.14, 0.19, c["canvas"], depth=0.002)]


SETS = {
    "Black": {"frame": [0.16, 0.16, 0.18, 1], "canvas": [0.96, 0.94, 0.88, 1], "light": [0.86, 0.85, 0.82, 1],
              "mid": [0.55, 0.55, 0.56, 1], "dark": [0.12, 0.12, 0.13, 1], "accent": [0.32, 0.32, 0.34, 1],
              "pictures": [mountains, house, portrait]},
    "Red": {"frame": [0.55, 0.33, 0.18, 1], "canvas": [1.0, 0.95, 0.88, 1], "light": [1.0, 0.86, 0.62, 1],
            "mid": [0.93, 0.45, 0.22, 1], "dark": [0.62, 0.1, 0.1, 1], "accent": [0.9, 0.16, 0.16, 1],
            "pictures": [sunset, flower, tree]},
    "Blue": {"frame": [0.85, 0.68, 0.25, 1], "canvas": [0.94, 0.97, 1.0, 1], "light": [0.72, 0.87, 1.0, 1],
             "mid": [0.3, 0.6, 0.92, 1], "dark": [0.07, 0.16, 0.45, 1], "accent": [0.1, 0.4, 0.85, 1],
             "pictures": [waves, moon, stripes]},
}


def painting(set_name, index, picture):
    c = SETS[set_name]
    children = [obj("Frame", pos=[0, 0, 0], scale=[0.8, 0.62, 0.06], components=[mesh("Box", c["frame"])]),
                obj("Canvas", pos=[0, 0, -0.006], scale=[CANVAS_W, CANVAS_H, 0.06],
                    components=[mesh("Box", c["canvas"], unlit=True)]),
                obj("Picture", children=picture(c))]
    # The root's z scale is the thickness stacks lay paintings out by (one tenth of it apart).
    return {"root": obj("Painting%s%d" % (set_name, index), rot=[10, 0, 0], scale=[1, 1, 1],
                        components=[{"type": "StackBox"}], children=children)}


# --- characters -----------------------------------------------------------------------------
def character(smock, trousers, hat, tool):
    skin = [0.98, 0.8, 0.66, 1]
    return [
        obj("Body", pos=[0, 1.1, 0], scale=[0.55, 0.62, 0.36], components=[mesh("RoundedBox", smock)]),
        obj("Head", pos=[0, 1.62, 0], scale=0.38, components=[mesh("Sphere", skin)]),
        obj("Beret", pos=[0.03, 1.8, 0], scale=[0.4, 0.1, 0.4], rot=[0, 0, -12], components=[mesh("Sphere", hat)]),
        obj("ArmL", pos=[-0.36, 1.36, 0], children=[
            obj("Mesh", pos=[0, -0.28, 0], scale=[0.14, 0.56, 0.14], components=[mesh("RoundedBox", smock)])]),
        obj("ArmR", pos=[0.36, 1.36, 0], children=[
            obj("Mesh", pos=[0, -0.28, 0], scale=[0.14, 0.56, 0.14], components=[mesh("RoundedBox", smock)]),
            tool]),
        obj("LegL", pos=[-0.14, 0.78, 0], children=[
            obj("Mesh", pos=[0, -0.38, 0], scale=[0.18, 0.76, 0.18], components=[mesh("RoundedBox", trousers)])]),
        obj("LegR", pos=[0.14, 0.78, 0], children=[
            obj("Mesh", pos=[0, -0.38, 0], scale=[0.18, 0.76, 0.18], components=[mesh("RoundedBox", trousers)])]),
        obj("Sleep", pos=[0.1, 2.0, 0], active=False,
            components=[{"type": "ParticleEffect", "fields": {"kind": "SleepMarks", "playOnAwake": True,
                                                              "startColor": [0.35, 0.45, 0.95, 1]}}]),
    ]


def brush():
    return obj("Brush", pos=[0, -0.62, 0.06], rot=[-20, 0, 0], components=[{"type": "PaintStroke"}], children=[
        obj("Handle", pos=[0, -0.1, 0], scale=[0.035, 0.28, 0.035], components=[mesh("Cylinder", [0.55, 0.35, 0.2, 1])]),
        obj("Tip", pos=[0, -0.27, 0], scale=[0.06, 0.09, 0.06], components=[mesh("Cone", [0.85, 0.15, 0.2, 1])]),
    ])


def spray_can():
    return obj("Spray", pos=[0, -0.62, 0.06], components=[{"type": "PaintStroke", "fields": {"tilt": 8}}], children=[
        # The first child carries the spray's particle effect.
        obj("Mist", pos=[0, -0.02, 0.12], rot=[0, 0, 0], components=[
            {"type": "ParticleEffect", "fields": {"kind": "Mist", "startColor": [0, 0, 0, 1], "loop": True}}]),
        obj("Can", pos=[0, -0.08, 0], scale=[0.09, 0.22, 0.09], components=[mesh("Cylinder", [0.8, 0.82, 0.86, 1])]),
        obj("Nozzle", pos=[0, 0.05, 0.03], scale=[0.04, 0.04, 0.05], components=[mesh("Box", [0.15, 0.15, 0.15, 1])]),
    ])


def artist_area(spray):
    marking = [0.96, 0.78, 0.3, 1]
    tool = spray_can() if spray else brush()
    smock = [0.95, 0.95, 0.92, 1] if not spray else [0.25, 0.3, 0.38, 1]
    anim = {"type": "ArtistAnimationController"}
    if spray:
        anim["fields"] = {"ArtistSpray": "Artist/ArmR/Spray"}
    artist = obj("Artist", pos=[1.1, 0, 1.0], rot=[0, -90, 0], children=character(
        smock, [0.2, 0.22, 0.3, 1], [0.85, 0.15, 0.2, 1] if not spray else [0.1, 0.6, 0.5, 1], tool), components=[
        {"type": "NavMeshAgent", "fields": {"speed": 2.0, "radius": 0.3, "acceleration": 10}},
        {"type": "Animator"},
        {"type": "CharacterRig"},
        {"type": "Artist", "fields": {
            "stackArea": "Pile",
            "artistPos": "ArtistPos",
            "drawingPos": "Easel/DrawingPos",
            "sleepParticle": "Artist/Sleep",
            "drawCreateRepeatTime": 8,
            "ref_Drawing": ["PaintingBlack1", "PaintingBlack2", "PaintingBlack3"],
            "ref_Drawing_black": ["PaintingBlack1", "PaintingBlack2", "PaintingBlack3"],
            "ref_Drawing_red": ["PaintingRed1", "PaintingRed2", "PaintingRed3"],
            "ref_Drawing_blue": ["PaintingBlue1", "PaintingBlue2", "PaintingBlue3"]}},
        anim])
    wood = [0.5, 0.32, 0.18, 1]
    easel = obj("Easel", pos=[-0.25, 0, 1.45], children=[
        obj("LegLeft", pos=[-0.35, 0.75, 0.05], rot=[10, 0, 8], scale=[0.05, 1.5, 0.05], components=[mesh("Box", wood)]),
        obj("LegRight", pos=[0.35, 0.75, 0.05], rot=[10, 0, -8], scale=[0.05, 1.5, 0.05], components=[mesh("Box", wood)]),
        obj("LegBack", pos=[0, 0.7, 0.35], rot=[-20, 0, 0], scale=[0.05, 1.45, 0.05], components=[mesh("Box", wood)]),
        obj("Ledge", pos=[0, 0.9, -0.04], scale=[0.85, 0.04, 0.12], components=[mesh("Box", wood)]),
        obj("DrawingPos", pos=[0, 1.22, -0.09]),
    ])
    pile = obj("Pile", pos=[0.75, 0, -0.75], layer=6, components=[
        {"type": "BoxCollider", "fields": {"size": [1.8, 0.2, 1.8], "isTrigger": True}},
        {"type": "StackArea", "fields": {"stackPos": "Pile/StackPos"}}], children=[
        obj("StackPos", pos=[0, 0.05, 0]),
        obj("Tray", pos=[0, 0.02, 0], scale=[0.95, 0.04, 0.75], components=[mesh("Box", [0.55, 0.42, 0.3, 1])]),
    ])
    children = [
        # 0, 1, 2: the lock's marking, its price and the interaction area (the guide looks for child 2).
        obj("Sprite", pos=[0, 0.02, 0], scale=[3, 1, 3], components=[
            mesh("Plane", marking), {"type": "ClipAnimation", "fields": {"preset": "pulse"}}]),
        obj("Price", pos=[0, 0.05, -0.85], rot=[90, 0, 0], components=[
            {"type": "WorldText", "fields": {"text": "0", "fontSize": 1.2, "faceCamera": False}}]),
        obj("Interaction", layer=6, components=[
            {"type": "BoxCollider", "fields": {"size": [3, 0.2, 3], "isTrigger": True}},
            {"type": "ArtistInteractionArea"}]),
        obj("MoneyIcon", pos=[0, 0.05, 0.25], rot=[90, 0, 0], scale=0.9, components=[
            {"type": "SpriteRenderer", "fields": {"sprite": "coin", "color": [1, 0.85, 0.2, 1]}}]),
        obj("Ground", pos=[0, 0.011, 0], scale=[3, 1, 3], active=False, components=[mesh("Plane", [0.9, 0.84, 0.72, 1])]),
        obj("TakeMark", pos=[0.75, 0.014, -0.75], scale=[1.8, 1, 1.8], active=False, components=[
            mesh("Plane", [0.3, 0.75, 0.45, 1])]),
        easel,
        obj("ArtistPos", pos=[-0.65, 0, 0.75]),
        pile,
        artist,
    ]
    return {"root": obj("SprayArtistArea" if spray else "ArtistArea", components=[{"type": "ArtistAreaParent", "fields": {
        "currMoneyDecreaseTime": 0.1, "initialMoneyDecreaseTime": 0.1,
        "areaSprite": "Sprite", "lockedMoneyText": "Price", "moneySprite": "MoneyIcon",
        "groundSprite": "Ground", "takeSprite": "TakeMark", "artist": "Artist", "artist_stackArea": "Pile"}}],
        children=children)}


# --- shelf group ----------------------------------------------------------------------------
def shelf_group():
    wood = [0.62, 0.45, 0.3, 1]
    slots = []
    for i, x in enumerate([-0.85, 0, 0.85]):
        slots.append(obj("Slot%d" % (i + 1), pos=[x, 0, 0.3], components=[
            {"type": "Shelf", "fields": {"allProducts": ["Slot%d/Point" % (i + 1)], "isEmpty": True}}], children=[
            obj("Point", pos=[0, 1.02, 0], rot=[8, 0, 0], scale=[0.7, 0.5, 1], components=[
                mesh("Quad", [0.78, 0.74, 0.68, 1])])]))
    stand = obj("Stand", children=[
        obj("Back", pos=[0, 0.95, 0.42], scale=[2.7, 1.5, 0.08], components=[mesh("Box", [0.95, 0.93, 0.9, 1])]),
        obj("Ledge", pos=[0, 0.7, 0.28], scale=[2.7, 0.06, 0.32], components=[mesh("Box", wood)]),
        obj("Base", pos=[0, 0.2, 0.3], scale=[2.7, 0.4, 0.36], components=[
            mesh("Box", wood), {"type": "BoxCollider"}]),
    ])
    sign = obj("Sign", pos=[0, 2.05, 0.42], children=[
        obj("Capacity", components=[{"type": "WorldText", "fields": {"text": "0/3", "fontSize": 0.55, "faceCamera": True}}]),
        obj("Warning", pos=[0.95, 0, 0], scale=0.5, components=[
            {"type": "SpriteRenderer", "fields": {"sprite": "warning", "color": [1, 0.72, 0.1, 1], "faceCamera": True}}]),
    ])
    children = [
        # Child 0: the interaction area, where carriers stand to fill the slots.
        obj("Interaction", pos=[0, 0, -0.6], layer=6, components=[
            {"type": "BoxCollider", "fields": {"size": [2.7, 0.2, 1.5], "isTrigger": True}},
            {"type": "ShelfInteractionArea", "fields": {"myShelves": ["Slot1", "Slot2", "Slot3"]}}]),
        obj("Sprite", pos=[0, 0.02, -0.35], scale=[2.9, 1, 2.0], components=[
            mesh("Plane", [0.96, 0.78, 0.3, 1]), {"type": "ClipAnimation", "fields": {"preset": "pulse"}}]),
        obj("Price", pos=[0.25, 0.05, -0.5], rot=[90, 0, 0], components=[
            {"type": "WorldText", "fields": {"text": "0", "fontSize": 1.0, "faceCamera": False}}]),
        obj("MoneyIcon", pos=[-0.75, 0.05, -0.5], rot=[90, 0, 0], scale=0.7, components=[
            {"type": "SpriteRenderer", "fields": {"sprite": "coin", "color": [1, 0.85, 0.2, 1]}}]),
        stand,
    ] + slots + [sign]
    # The stand's footprint is kept off the navigation mesh on the root, which is active while
    # the stand itself is still hidden by the lock (the mesh is baked when the level loads).
    return {"root": obj("ShelfGroup", components=[
        {"type": "NavMeshStatic", "fields": {"center": [0, 0.5, 0.3], "size": [2.7, 1, 0.45]}},
        {"type": "ShelfParent", "fields": {
        "currMoneyDecreaseTime": 0.1, "initialMoneyDecreaseTime": 0.1,
        "areaSprite": "Sprite", "lockedMoneyText": "Price", "moneySprite": "MoneyIcon",
        "shelfCapacityText": "Sign/Capacity", "warningSprite": "Sign/Warning",
        "lockedObjects": ["Stand", "Slot1", "Slot2", "Slot3", "Sign"]}}], children=children)}


def write(name, doc, folder=ROOT):
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")


def main():
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--areas", action="store_true", help="also write the area layouts")
    parser.add_argument("--out", default=None, help="folder for the area layouts (required with --areas)")
    args = parser.parse_args()
    for set_name, c in SETS.items():
        for i, picture in enumerate(c["pictures"]):
            write("Painting%s%d" % (set_name, i + 1), painting(set_name, i + 1, picture))
    if args.areas:
        if not args.out:
            parser.error("--areas needs --out (the kept templates are not overwritten)")
        os.makedirs(args.out, exist_ok=True)
        write("ArtistArea", artist_area(False), args.out)
        write("SprayArtistArea", artist_area(True), args.out)
        write("ShelfGroup", shelf_group(), args.out)


if __name__ == "__main__":
    main()
