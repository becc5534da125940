#!/bin/sh
# Runs the listing benchmark on a virtual X server (a real one, not the offscreen platform) and
# prints the medians and their ratios; the goal is a listing under 1 s and at most 1.5 times the
# bare repaints. The ratio to repaints that also scroll the memo by a line shows what the listing
# adds beyond the scroll, whose cost the X server's load decides (see listing_bench.cpp).
#   bench/listing_bench.sh [extra benchmark flags]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target listing_bench -j 2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" "$build/bench/listing_bench" \
  --benchmark_repetitions=12 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.5 --benchmark_report_aggregates_only=true "$@" | tee "$out"
awk '/^BM_LongestListing.*_median/    { listing = $2 }
     /^BM_BareRepaints.*_median/      { bare = $2 }
     /^BM_ScrollingRepaints.*_median/ { scrolling = $2 }
     END { if (listing && bare && scrolling)
             printf "listing %.1f ms, bare repaints %.1f ms, ratio %.2f; " \
                    "scrolling repaints %.1f ms, ratio %.2f\n",
                    listing, bare, listing / bare, scrolling, listing / scrolling }' "$out"
