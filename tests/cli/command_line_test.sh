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
# Six blanks indent a continued line and only begin one: after text they mark a lost line break.
! grep -nE '[^ ] {6}' out.txt || fail "--help runs two lines together"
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
# An embedded pair: its accepted steps ending on b, its counts on standard error, the listing's
# note, accuracy against work; a fault inside a step ends the steps printed with its box.
expect 0 '^10,[0-9.e-]*,0\.00673794[0-9]*,[0-9.e-]*$' '^dopri5: 採用 [0-9]* 歩、棄却 [0-9]* 歩、f の評価 [0-9]* 回$' \
  --f '-0.5*y' --start-x 0 --start-y 1 --end-x 10 --methods dopri5 --rtol 1e-8 --atol 1e-11 --format csv
expect 0 '^DOPRI 5(4) の値は密出力で補間しています' '^bs23: 採用' \
  --f 'cos(x) - y' --start-x 0 --start-y 1 --end-x 2 --methods euler,bs23,dopri5
expect 0 '^runge,1000,,4000,' '' --f 'cos(x) - y' --start-x 0 --start-y 1 --end-x 2 --work-precision
expect 1 '^0\.9[0-9]*,' '^負の数の平方根\.$' \
  --f 'sqrt(1 - x)' --start-x 0 --start-y 0 --end-x 2 --methods dopri5 --format csv
expect 64 '' 'odestep --help' --bogus
expect 64 '' 'odestep --help' --equation 5
expect 64 '' 'odestep --help' --steps 10
expect 64 '' 'odestep --help' --equation 1 --format xml
smooth=(--equation 2 --start-x 0 --start-y 1 --end-x 1)
expect 0 '^0.25,0.050000000000000044,0.004687499999999956,1.3573386687837363e-05$' '' "${smooth[@]}" --steps 4 --errors
[ "$(wc -l <out.txt)" = 6 ] || fail "--errors: a header and five rows"
expect 0 '^1000,0.000173375943121723,6.254687440199191e-08,3.83026943495679e-15,1.0006486857241044,2.0009444428749226,丸め誤差$' '' "${smooth[@]}" --convergence
[ "$(wc -l <out.txt)" = 9 ] || fail "--convergence: a header and eight runs"
expect 0 '^$' '' "${smooth[@]}" --steps 4 --errors --convergence
[ "$(wc -l <out.txt)" = 16 ] || fail "both tables, an empty line between"
expect 1 '' '^N = 40 の計算で止まりました: 不正な浮動小数点数演算命令$' --equation 1 --steps 20 --convergence
[ ! -s out.txt ] || fail "a table printed before the fault"
expect 2 '' '^始点を通る曲線の式がないので、真の値との誤差は求められません$' --equation 2 --start-y 0 --errors
expect 64 '' 'odestep --help' --equation 1 --errors --format csv
expect 0 '^  次の値 yᵢ₊₁ = yᵢ + (k₁ + 2k₂ + 2k₃ + k₄)/6 = 0.9090912$' '' "${smooth[@]}" --steps 10 --step 0
[ "$(wc -l <out.txt)" = 49 ] || fail "--step: heading, caption, 10 + 13 + 18 values under three titles"
expect 0 '^Runge-Kutta,yᵢ₊₁,0.5000002975802309$' '' "${smooth[@]}" --steps 10 --step 9 --format csv
[ "$(wc -l <out.txt)" = 42 ] || fail "--step --format csv: a header and 41 values"
# The curve through the last row's point of the circle does not reach x = 5.
expect 1 '' '' --equation 1 --steps 20 --step 19
[ "$(tail -n 1 out.txt)" = "  不正な浮動小数点数演算命令." ] || fail "--step: the fault ends the work"
expect 64 '' "^odestep: --step は 0 から 9 までの行番号にしてください: '10'$" "${smooth[@]}" --steps 10 --step 10
expect 64 '' "^odestep: --step は 0 から 79 までの行番号にしてください: '-1'$" --equation 1 --step -1
expect 64 '' 'odestep --help' --equation 1 --step 1 --errors
expect 64 '' "^odestep: --scale は 1 から 4 までの整数にしてください: '5'$" --scale 5
ODESTEP_SCALE=9 expect 64 '' "^odestep: ODESTEP_SCALE は 1 から 4 までの整数にしてください: '9'$"
expect 0 '' '' --equation 1 --graph picture.png --methods euler,heun
[ "$(head -c 8 picture.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
echo "command line ok"
