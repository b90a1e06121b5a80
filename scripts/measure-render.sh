#!/usr/bin/env bash
# Frame times of the window front end, every row of bench/README.md's window table in one run:
# level 1, the empty scene and the full shop under `easel --stats` in a 540 x 1170 window on a
# virtual X display (automatic quality unless options say otherwise), then bench_render.
#
#   scripts/measure-render.sh [BUILD_DIR] [-- extra easel options]
#
#   CORES=11-14   pin everything to these cores (taskset -c); unset: all cores
#   SECONDS_=15   game seconds per windowed run (the first 2 s are not counted)
#   BENCH=0       skip bench_render
# Needs a Release build (easel and bench_render) and Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
extra=("$@")
seconds="${SECONDS_:-15}"
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

disp=":$((200 + RANDOM % 300))"
Xvfb "$disp" -screen 0 540x1170x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT
data="$(mktemp -d "${TMPDIR:-/tmp}/easel-measure.XXXXXX")"
sleep 1
export DISPLAY="$disp"

echo "machine: $(nproc) cores, cores used: ${CORES:-all}, load: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {
  local name=$1; shift
  rm -rf "$data"/*
  echo "== $name"
  "${pin[@]}" "$build/easel" --content "$root/content" --data-dir "$data" --stats --seconds "$seconds" \
    "${extra[@]}" "$@" 2>&1 | grep -iE "frame|fps|quality|draw" || echo "(no summary: see the run's log)"
}
run "level 1"
run "empty scene" --sample=empty
run "full shop" --sample=full-shop

if [ "${BENCH:-1}" != 0 ]; then
  echo "== bench_render"
  "${pin[@]}" "$build/bench_render" --benchmark_repetitions="${REPS:-1}" 2>&1 | grep -v "^\*\*\*"
fi
