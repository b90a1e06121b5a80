#!/usr/bin/env bash
# The screenshots of docs/ that the executable takes by itself (--frames N --screenshot FILE, drawn
# off-screen without a display), each on a fresh data folder; `--scene 1` opens level 1 without
# the start hint, which a scripted player never presses away. Run from the source tree:
#   bash docs/play/stills.sh [build/easel]
set -eu
easel=${1:-build/easel}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
shot() {  # NAME ARGS...: docs/NAME.png from a fresh data folder
  local name=$1; shift
  DISPLAY= "$easel" --data-dir "$tmp/$name" "$@" --screenshot "docs/$name.png" >/dev/null
}
# The front end's sample scene.
shot screenshot-sample --sample --frames 60
# The scripted player has bought the first artist area and stocked two shelf groups (it quits then).
shot screenshot-stocked-shelves --scene 1 --bot stock-shelves --wallet 500 --guide-seen --frames 100000
# The scripted shopkeeper, 50 s in: the desk's coins flying to it as it collects them.
shot screenshot-level1-coins-flying --scene 1 --bot shop --wallet 500 --guide-seen --frames 3000
# ... 60 s in: customers queued at the desk, one of them happy, served.
shot screenshot-level1-desk-queue --scene 1 --bot shop --wallet 500 --guide-seen --frames 3600
