#!/usr/bin/env bash
# The installed program on a machine without any display: help, version, a session and each
# kind of failure with its status.
# Usage: command_line_test.sh ODESTEP
set -uo pipefail
odestep=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {  # expect STATUS STDOUT-PATTERN STDERR-PATTERN ARGUMENTS... (empty: not checked)
  local status=$1 out=$2 err=$3; shift 3
  "$odestep" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" = "$status" ] || fail "$* exited $got, not $status: $(cat err.txt)"
  [ -z "$out" ] || grep -q -- "$out" out.txt || fail "$*: stdout lacks '$out'"
  [ -z "$err" ] || grep -q -- "$err" err.txt || fail "$*: stderr lacks '$err'"
}

cd "$(mktemp -d)"
expect 0 '^使い方: odestep' '' --help
expect 0 '^odestep [0-9]' '' --version
expect 0 '^ ｙ＝1.00ｘ^2$' '' --equation 4 --start-x 1 --start-y 1 --end-x 2 --steps 7 --every 3
[ "$(sed -n 3p out.txt)" = "    1.00     1.0000000     1.0000000     1.0000000     1.0000000" ] ||
  fail "first row: $(sed -n 3p out.txt)"
[ "$(wc -l <out.txt)" = 7 ] || fail "a header, a blank, three rows, the end value and the caption"
expect 0 '^1,0,0.5,0.4856363932291667,0.5$' '' --equation 2 --start-x 0 --start-y 1 --end-x 1 --steps 1 --format csv
expect 1 '' '^0 による浮動小数点数除算\.$' --equation 1 --start-x 2 --start-y 0
expect 1 '' "^'abc' は浮動小数点数ではありません\.$" --equation 1 --start-x abc
expect 2 '' '^区間に 0 が入らないようにしてください$' --equation 3
expect 2 '' '^間隔は 1 以上の整数にしてください$' --equation 1 --every 0
expect 64 '' 'odestep --help' --bogus
expect 64 '' 'odestep --help' --equation 5
expect 64 '' 'odestep --help' --steps 10
expect 64 '' 'odestep --help' --equation 1 --format xml
expect 0 '' '' --equation 1 --graph picture.png --methods euler,heun
[ "$(head -c 8 picture.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
echo "command line ok"
