#!/bin/sh
# The calculation as it runs with nobody watching its steps, against the same benchmark built
# from another revision (the frame before the step observer, say). The two programs take turns,
# ROUNDS times each, so that the machine's load falls on both alike; prints each row's medians
# of processor time (on a shared machine the wall clock measures the others' load) and their
# ratio (this tree / the revision). The goal for the observer is at most 1.02. The
# unchecked routines are the same code in both and show how far the load alone moves a ratio.
#   bench/calculation_against.sh REVISION [ROUNDS]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
revision=$1
rounds=${2:-10}
other=$(mktemp -d)
trap 'rm -rf "$other"' EXIT

mkdir "$other/src" "$other/runs"
git -C "$root" archive "$revision" | tar -x -C "$other/src"
cmake -S "$other/src" -B "$other/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DODESTEP_WITH_QT=OFF >/dev/null
cmake --build "$other/build" --target calculation_bench -j 2 >/dev/null
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target calculation_bench -j 2 >/dev/null

for round in $(seq "$rounds"); do
  for side in other this; do
    if [ "$side" = other ]; then bench=$other/build/bench/calculation_bench; else
      bench=$build/bench/calculation_bench; fi
    "$bench" --benchmark_filter=checked_extended --benchmark_min_time=0.2 --benchmark_format=json \
      >"$other/runs/$side.$round.json" 2>/dev/null
  done
done
python3 - "$other/runs" "$revision" <<'PY'
import glob, json, statistics, sys
runs, revision = sys.argv[1], sys.argv[2]
times = {}
for side in ("other", "this"):
    for path in glob.glob(f"{runs}/{side}.*.json"):
        for b in json.load(open(path))["benchmarks"]:
            times.setdefault(b["name"], {}).setdefault(side, []).append(b["cpu_time"])
rounds = len(next(iter(times.values()))["this"])
print(f"{'calculation (N = 1000)':28} {revision[:12]:>12} {'this tree':>12}  ratio, medians of {rounds}")
for name, sides in sorted(times.items()):
    other, this = statistics.median(sides["other"]), statistics.median(sides["this"])
    print(f"{name:28} {other / 1000:9.1f} us {this / 1000:9.1f} us  {this / other:.3f}")
PY
