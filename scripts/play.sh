#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game: not the tests or benchmarks) and
# starts it with the options given. With no options and no display, it shows what the game
# does instead: a scripted player buys level 1's areas headless, in a data folder of its own
# (the player's saves are not touched), and a picture of the end is drawn off-screen.
# CMAKE_BUILD_PARALLEL_LEVEL limits the compile jobs (the machine's cores by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build" --target easel
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  demo="$(mktemp -d "${TMPDIR:-/tmp}/easel-demo.XXXXXX")"
  shot="$root/build/first-run.png"
  echo "No display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open."
  echo "Instead a scripted player buys level 1's areas, headless, in a throwaway data folder ($demo)."
  echo "To play in a window, run this script where there is a display; see build/easel --help."
  echo
  "$root/build/easel" --content "$root/content" --data-dir "$demo" --headless --bot buy-areas --wallet 500 --guide-seen --screenshot "$shot"
  echo
  echo "A picture of the shop at the end of the run: $shot"
  echo "What the scripted player did, step by step: $demo/logs/easel.log"
  exit 0
fi
exec "$root/build/easel" --content "$root/content" "$@"
