#!/usr/bin/env bash
# Copies the tree, makes one file of each layer include a header from a layer above (or beside)
# it, and expects each of those files, and only for that include, to fail to compile: the
# libraries' include roots hold the folders below them and nothing else.
# Usage: upward_include_test.sh CMAKE SOURCE_DIR WORK_DIR
set -euo pipefail
cmake=$1 source=$2 work=$3

# file that must not see it | header from above
upward=(
  "fault/fault.cpp|extended/extended.h"
  "extended/extended.cpp|text/number_text.h"
  "text/formatter.cpp|numeric/solution_table.h"
  "numeric/calculation.cpp|display/canvas.h"
  "expression/parser.cpp|numeric/solution_table.h"
  "expression/compiler.cpp|tableau/tableau_values.h"
  "tableau/order_conditions.cpp|display/canvas.h"
  "display/listing_lines.cpp|session/table_csv.h"
  "session/worksheet.cpp|analysis/analysis.h"
  "analysis/analysis.cpp|qt/text.h"
)

rm -rf "$work"
mkdir -p "$work/tree"
tar -C "$source" --exclude='./build*' --exclude=./.git --exclude=./tests/fuzz/corpus -cf - . |
  tar -C "$work/tree" -xf -
for row in "${upward[@]}"; do
  file=${row%%|*} header=${row#*|}
  printf '#include "%s"\n' "$header" | cat - "$source/$file" > "$work/tree/$file"
done

"$cmake" -S "$work/tree" -B "$work/build" -DODESTEP_WITH_QT=OFF -DBUILD_TESTING=OFF \
  -DODESTEP_BENCHMARKS=OFF > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: the copy does not configure"; exit 1; }

status=0
for row in "${upward[@]}"; do
  file=${row%%|*} header=${row#*|}
  folder=${file%%/*} name=${file#*/}
  log="$work/${folder}.log"
  if make -C "$work/build/$folder" "$name.o" > "$log" 2>&1; then
    echo "FAIL: $file compiles with #include \"$header\""
    status=1
  elif ! grep -q "$header: No such file or directory" "$log"; then
    cat "$log"
    echo "FAIL: $file failed, but not for want of $header"
    status=1
  else
    echo "ok: $file cannot include $header"
  fi
done
exit $status
