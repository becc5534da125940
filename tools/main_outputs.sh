#!/bin/sh
# Writes what the main window's session gives for each of the four equations (listing, CSV,
# graph, analysis tables, step work) into a folder, so that two builds can be compared with
# `diff -r`:
#   tools/main_outputs.sh BINARY FOLDER
set -u
binary=$1
folder=$2
mkdir -p "$folder"
run() {
  name=$1
  shift
  "$binary" "$@" > "$folder/$name.out" 2> "$folder/$name.err"
  echo "$?" > "$folder/$name.status"
}
for e in 1 2 3 4; do
  for points in "-3 4 5 80 8" "1 1 2 7 3" "0.5 -1 3 1000 100" "2 0 -2 10 1"; do
    set -- $points
    tag="e$e-$(echo "$points" | tr ' ' '_')"
    common="--equation $e --start-x $1 --start-y $2 --end-x $3 --steps $4 --every $5"
    run "$tag-listing" $common
    run "$tag-csv" $common --format csv
    run "$tag-graph" $common --graph "$folder/$tag.png" --methods euler,heun,runge,true
    run "$tag-errors" $common --errors --convergence
    run "$tag-step" $common --step 0
    run "$tag-step-csv" $common --step 0 --format csv
  done
done
# The typed equation's columns of the classic three, with a closed form and against the reference.
for f in "cos(x) - y|(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)" "x*y + x^2 - 3|"; do
  eq=${f%%|*}
  exact=${f#*|}
  tag="own-$(echo "$eq" | tr -cd 'a-z0-9')"
  common="--start-x 0 --start-y 1 --end-x 2 --steps 40 --every 4"
  run "$tag-listing" --f "$eq" --exact "$exact" $common
  run "$tag-csv" --f "$eq" --exact "$exact" $common --format csv
  run "$tag-errors" --f "$eq" --exact "$exact" $common --errors --convergence
  run "$tag-step" --f "$eq" --exact "$exact" $common --step 3
done
