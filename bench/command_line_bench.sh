#!/bin/sh
# The longest listing on the command line (N = 1000, M = 1) as a whole process, beside
# `odestep --version`: what a session adds to starting the program. The goal is a ratio of at
# most 1.5.   bench/command_line_bench.sh [extra hyperfine flags]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
odestep=$build/window/odestep
[ -x "$odestep" ] || { echo "build $odestep first (make build)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY hyperfine -N --warmup 10 --min-runs 200 --export-json "$out" "$@" \
  "$odestep --version" \
  "$odestep --equation 2 --start-x 0 --start-y 1 --end-x 1 --steps 1000 --every 1"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
version, session = (r["median"] * 1000 for r in runs)
print(f"--version {version:.2f} ms, longest session {session:.2f} ms (medians), ratio {session / version:.2f}")
PY
