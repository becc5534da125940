#!/bin/sh
# The longest listing on the command line (N = 1000, M = 1) as a whole process, beside
# `odestep --version`: what a session adds to starting the program and checking its output. The
# goal is a ratio of at most 1.3. Both analysis tables of the same calculation are timed beside
# them for comparison (their rows are checked to read back exactly, which costs more). The
# machine is shared, so the commands take turns: ROUNDS rounds of RUNS runs of each, their
# medians over all rounds compared, with the load before and after.
#   bench/command_line_bench.sh [extra hyperfine flags]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
odestep=$build/window/odestep
rounds=${ROUNDS:-6}
runs=${RUNS:-10}
[ -x "$odestep" ] || { echo "build $odestep first (make build)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
session="$odestep --equation 2 --start-x 0 --start-y 1 --end-x 1 --steps 1000"
cut -d' ' -f1-3 /proc/loadavg >"$dir/load-before"
for round in $(seq "$rounds"); do
  env -u DISPLAY -u WAYLAND_DISPLAY hyperfine -N --style none --warmup 3 --runs "$runs" \
    --export-json "$dir/$round.json" "$@" \
    "$odestep --version" "$session --every 1" "$session --errors --convergence" \
    >/dev/null 2>>"$dir/warnings"
done
cut -d' ' -f1-3 /proc/loadavg >"$dir/load-after"
python3 - "$dir" "$rounds" "$odestep" <<'PY'
import json, statistics, sys
folder, rounds, program = sys.argv[1], int(sys.argv[2]), sys.argv[3]
times = {}
for r in range(1, rounds + 1):
    for result in json.load(open(f"{folder}/{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
medians = [(c[len(program) + 1:], statistics.median(t) * 1000, len(t)) for c, t in times.items()]
(version, listing, analysis) = medians
print(f"{version[0]}: {version[1]:.2f} ms (median of {version[2]})")
for (arguments, median, count), note in ((listing, "goal 1.3"), (analysis, "for comparison")):
    print(f"{arguments}: {median:.2f} ms (median of {count}), ratio {median / version[1]:.2f} "
          f"({note})")
load = [open(f"{folder}/load-{w}").read().strip() for w in ("before", "after")]
print(f"load average before: {load[0]}, after: {load[1]}")
PY
