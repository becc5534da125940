#!/bin/sh
# Builds the window if needed, opens it on a virtual X display and saves a screenshot.
#   tools/screenshot.sh [OUTPUT.png] [WIDTHxHEIGHT] [DPI] [calculated]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
output=${1:-$root/odestep-screenshot.png}
screen=${2:-1280x800}
dpi=${3:-96}
mode=${4:-}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target odestep_screenshot -j 2
xvfb-run -a -s "-screen 0 ${screen}x24 -dpi $dpi" "$build/window/odestep_screenshot" "$output" $mode
echo "saved $output"
