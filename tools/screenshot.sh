#!/bin/sh
# Builds the window if needed, opens it on a virtual X display and saves a screenshot.
#   tools/screenshot.sh [OUTPUT.png] [WIDTHxHEIGHT] [DPI] [calculated | analysis [ROW XA YA XB N]
#                       | step ROW XA YA XB N I | own [N] | plane F YA XB N KEYS [click]
#                       | stability K N KEYS | steps K KEYS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
output=${1:-$root/odestep-screenshot.png}
screen=${2:-1280x800}
dpi=${3:-96}
[ $# -gt 3 ] && shift 3 || set --

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target odestep_screenshot -j 2
xvfb-run -a -s "-screen 0 ${screen}x24 -dpi $dpi" "$build/window/odestep_screenshot" "$output" "$@"
echo "saved $output"
