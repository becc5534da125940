#!/usr/bin/env bash
# The command line's faults, one row each: what could not be written, each usage error, each
# step count or row interval the window takes otherwise, and the comma locale. A row runs its
# command in a fresh folder that holds old.png ("old"), then checks the status, standard error,
# standard output, and the folder: old.png as it was, the files a row names with + present
# (a .png one a PNG), those with - absent, and nothing else (no temporary file).
# Usage: fault_table_test.sh ODESTEP
set -uo pipefail
odestep=$(realpath "$1")  # the rows run in folders of their own
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LANG LC_NUMERIC
export LC_ALL=C  # the system's reasons in English, "." as the decimal separator
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# A comma locale of our own, so that the machine's set of locales does not matter.
locales=$tmp/locales
mkdir "$locales"
localedef -i de_DE -f UTF-8 "$locales/de_DE.UTF-8" 2>"$tmp/localedef.log" ||
  { cat "$tmp/localedef.log"; echo "FAIL: localedef (install the package locales)" >&2; exit 1; }
comma="LOCPATH=$locales LC_ALL=de_DE.UTF-8"

# The status of the program at the head of a pipe whose reader has gone without reading.
piped() { "$@" | true; return "${PIPESTATUS[0]}"; }

fail() { echo "FAIL: $1: $2" >&2; failures=$((failures + 1)); }

# row STATUS STDERR-PATTERN STDOUT-PATTERN FILES COMMAND (patterns: grep -E; an empty one: standard
# error empty, standard output not checked; FILES: words +name or -name, in shell quoting;
# COMMAND: shell text)
row() {
  local status=$1 err_pattern=$2 out_pattern=$3 files=$4 command=$5
  rm -rf "$tmp/row" && mkdir "$tmp/row" && echo old >"$tmp/row/old.png"
  (cd "$tmp/row" && eval "$command") >"$tmp/out" 2>"$tmp/err"
  local got=$? expected_files=(old.png) file
  [ "$got" = "$status" ] || fail "$command" "status $got, not $status: $(cat "$tmp/err")"
  if [ -z "$err_pattern" ]; then
    [ ! -s "$tmp/err" ] || fail "$command" "stderr not empty: $(cat "$tmp/err")"
  else
    grep -Eq -- "$err_pattern" "$tmp/err" ||
      fail "$command" "stderr lacks /$err_pattern/: $(cat "$tmp/err")"
  fi
  [ -z "$out_pattern" ] || grep -Eq -- "$out_pattern" "$tmp/out" ||
    fail "$command" "stdout lacks /$out_pattern/"
  if [ "$status" != 0 ]; then
    [ ! -s "$tmp/out" ] || fail "$command" "printed something before failing"
  fi
  if [ "$status" = 64 ]; then
    { head -n1 "$tmp/err" | grep -q '^odestep: ' &&
      [ "$(tail -n1 "$tmp/err")" = '詳しくは odestep --help を見てください。' ]; } ||
      fail "$command" "not 'odestep: …' ending with the hint to --help: $(cat "$tmp/err")"
  fi
  [ "$(cat "$tmp/row/old.png")" = old ] || fail "$command" "old.png changed"
  eval "set -- $files"
  for file; do
    case $file in
      +*.png) [ "$(head -c 4 "$tmp/row/${file#+}" 2>/dev/null)" = $'\x89PNG' ] ||
                fail "$command" "no PNG ${file#+}"
              expected_files+=("${file#+}") ;;
      +*.pdf) [ "$(head -c 5 "$tmp/row/${file#+}" 2>/dev/null)" = %PDF- ] ||
                fail "$command" "no PDF ${file#+}"
              expected_files+=("${file#+}") ;;
      +*) [ -e "$tmp/row/${file#+}" ] || fail "$command" "no ${file#+}"
          expected_files+=("${file#+}") ;;
      -*) [ ! -e "$tmp/row/${file#-}" ] || fail "$command" "${file#-} was written" ;;
    esac
  done
  [ "$(ls -A "$tmp/row" | sort)" = "$(printf '%s\n' "${expected_files[@]}" | sort)" ] ||
    fail "$command" "the folder holds: $(ls -A "$tmp/row" | tr '\n' ' ')"
}

smooth='--equation 2 --start-x 0 --start-y 1 --end-x 1'
longest="$smooth --steps 1000 --every 1"

# What could not be written: status 1, the thing and the system's reason, old files kept.
row 1 '^odestep: 標準出力に書けません: No space left on device$' '' '' '"$odestep" --version >/dev/full'
row 1 '^odestep: 標準出力に書けません: Bad file descriptor$' '' '' '"$odestep" --version >&-'
row 1 '^odestep: 標準出力に書けません: Broken pipe$' '' '' \
  "piped env --ignore-signal=PIPE \"\$odestep\" $longest --format csv"
row 141 '' '' '' "piped env --default-signal=PIPE \"\$odestep\" $longest --format csv"
row 1 '^odestep: 標準出力に書けません: File too large$' '' '+listing.txt' \
  "ulimit -f 1; \"\$odestep\" $longest >listing.txt"
row 1 "^odestep: 'old.png' に画像を書けません: File too large$" '' '' \
  'ulimit -f 1; "$odestep" --equation 1 --graph old.png'
row 1 "^odestep: 'old.png/g.png' に画像を書けません: Not a directory$" '' '' \
  '"$odestep" --equation 1 --graph old.png/g.png'
row 1 "^odestep: 'missing/g.png' に画像を書けません: No such file or directory$" '' '-missing' \
  '"$odestep" --equation 1 --graph missing/g.png'
# Nothing is written unless the whole session succeeds.
row 1 '^0 による浮動小数点数除算\.$' '' '-g.png' \
  '"$odestep" --equation 1 --start-x 2 --start-y 0 --graph g.png'
row 1 '^N = 40 の計算で止まりました' '' '-g.png' \
  '"$odestep" --equation 1 --steps 20 --convergence --graph g.png'
row 2 '^区間に 0 が入らないようにしてください$' '' '-g.png' '"$odestep" --equation 3 --graph g.png'
# The pairs' tolerances: out of range refused as the boxes refuse, an unreadable one a fault.
row 2 '^相対許容誤差は 1e-14 以上 1 以下の数にしてください$' '' '' \
  '"$odestep" --f "-0.5*y" --methods dopri5 --rtol 1e-15'
row 2 '^相対許容誤差は 1e-14 以上 1 以下の数にしてください$' '' '' \
  '"$odestep" --f "-0.5*y" --methods bs23 --rtol 2 --format csv'
row 2 '^絶対許容誤差は 0 以上 1000 以下の数にしてください$' '' '' \
  '"$odestep" --f "y2; -y1" --start-y "1; 0" --methods heun-euler,euler --atol -1e-9'
row 1 "^'1e-3x' は浮動小数点数ではありません" '' '' \
  '"$odestep" --f "-0.5*y" --methods dopri5 --atol 1e-3x'
row 64 "^odestep: --format は text か csv にしてください: 'xml'$" '' '-g.png' \
  '"$odestep" --equation 1 --graph g.png --format xml'
# A typed equation: the parser's refusal with its position, the fault of f, as the window's boxes.
row 2 '^3 文字目: 数、変数、関数または \( がありません$' '' '-g.png' '"$odestep" --f "x+" --graph g.png'
row 2 '^真の解: 1 文字目: y はこの式では使えません' '' '-g.png' \
  '"$odestep" --f y --exact y --graph g.png'
# A byte-order mark first is read as typed: the first character, and one the text cannot use.
row 2 "^1 文字目: '"$'\xEF\xBB\xBF'"' は式に使えない文字です\$" '' '-g.png' \
  "\"\$odestep\" --f \$'\\xEF\\xBB\\xBFx+' --graph g.png"
row 1 '^0 による浮動小数点数除算\.$' '' '-g.png' \
  '"$odestep" --f "1/(x - 0.5)" --start-x 0 --end-x 1 --steps 10 --graph g.png'
# The name as the shell passed it: Latin-1 here, not UTF-8.
row 0 '' '' "+\$'caf\\xe9.png'" "\"\$odestep\" --equation 1 --graph \$'caf\\xe9.png'"

# The handout and the exercise sheet: no file unless all of them can be made and written.
printf '<fontconfig></fontconfig>\n' >"$tmp/no-fonts.conf"
row 0 '' '' '+h.pdf +g.png' '"$odestep" --equation 1 --graph g.png --handout h.pdf'
row 0 '' '' '+s.pdf +k.pdf' '"$odestep" --exercises 3 --seed 9 --methods runge --handout s.pdf --answers k.pdf'
row 1 "^odestep: 'missing/h.pdf' に PDF を書けません: No such file or directory$" '' '-missing -g.png' \
  '"$odestep" --equation 1 --graph g.png --handout missing/h.pdf'
row 1 "^odestep: 'missing/k.pdf' に PDF を書けません: No such file or directory$" '' '-missing -s.pdf' \
  '"$odestep" --exercises 2 --seed 1 --handout s.pdf --answers missing/k.pdf'
row 1 "^odestep: 'h.pdf' に PDF を書けません: フォント IPAPGothic が見つからないので、PDF に埋め込めません$" \
  '' '-h.pdf' 'FONTCONFIG_FILE="$tmp/no-fonts.conf" "$odestep" --f "x - y" --handout h.pdf'
row 1 '^0 による浮動小数点数除算\.$' '' '-h.pdf' \
  '"$odestep" --equation 1 --start-x 2 --start-y 0 --handout h.pdf'
row 1 '^問 1 の計算で止まりました: 0 による浮動小数点数除算\.$' '' '-s.pdf' \
  '"$odestep" --exercises 2 --seed 1 --f "1/(x - x)" --handout s.pdf'
row 2 '^3 文字目: 数、変数、関数または \( がありません$' '' '-s.pdf' \
  '"$odestep" --exercises 2 --seed 1 --f "x+" --handout s.pdf'

# Usage errors: status 64, in Japanese, naming the option, ending with the hint to --help.
row 64 "^odestep: '--bogus' というオプションはありません$" '' '' '"$odestep" --bogus=1'
row 64 "^odestep: '-x' というオプションはありません$" '' '' '"$odestep" --equation 1 -x 2'
row 64 '^odestep: --steps の後に値がありません$' '' '' '"$odestep" --equation 1 --steps'
row 64 '^odestep: --steps が二度指定されています$' '' '' '"$odestep" --equation 1 --steps 3 --steps=4'
row 64 "^odestep: --errors は値を取りません: '--errors=yes'$" '' '' '"$odestep" --equation 1 --errors=yes'
row 64 '^odestep: --graph のファイル名が空です$' '' '' "\"\$odestep\" --equation 1 --graph ''"
row 64 '^odestep: --methods は --graph か --handout と共に使ってください$' '' '' '"$odestep" --equation 1 --methods heun'
row 64 '^odestep: --rtol は heun-euler、bs23、dopri5 のいずれかを含む --methods と共に使ってください$' '' '' \
  '"$odestep" --f "-0.5*y" --rtol 1e-3'
row 64 '^odestep: --work-precision は --format と共には使えません$' '' '' \
  '"$odestep" --f y --work-precision --format csv'
row 64 "^odestep: --methods の解法は euler、heun、runge、true のいずれかです: 'dopri5'$" '' '-g.png' \
  '"$odestep" --equation 1 --graph g.png --methods dopri5'
row 64 '^odestep: --handout のファイル名が空です$' '' '' "\"\$odestep\" --equation 1 --handout ''"
row 64 '^odestep: --exercises には --seed が要ります$' '' '' '"$odestep" --exercises 2 --handout s.pdf'
row 64 '^odestep: --exercises には --handout（演習プリントの PDF）が要ります$' '' '' \
  '"$odestep" --exercises 2 --seed 1 --answers k.pdf'
row 64 '^odestep: --equation は --exercises と共には使えません$' '' '' \
  '"$odestep" --exercises 2 --seed 1 --equation 1 --handout s.pdf'
row 64 "^odestep: --exercises は 1 から 20 までの問の数にしてください: '21'$" '' '' \
  '"$odestep" --exercises 21 --seed 1 --handout s.pdf'
row 64 "^odestep: --seed は 0 から 2147483647 までの整数にしてください: '-1'$" '' '' \
  '"$odestep" --exercises 1 --seed -1 --handout s.pdf'
row 64 "^odestep: --exercises の --methods は euler、heun、runge、midpoint、ralston、kutta3、rk38 のいずれかです: 'own'$" \
  '' '' '"$odestep" --exercises 1 --seed 1 --methods own --handout s.pdf'
row 64 '^odestep: --seed は --exercises と共に使ってください$' '' '' '"$odestep" --equation 1 --seed 3'
row 64 '^odestep: --answers は --exercises と共に使ってください$' '' '' \
  '"$odestep" --equation 1 --answers k.pdf'
row 64 '^odestep: --handout と --answers に同じファイルは書けません$' '' '' \
  '"$odestep" --exercises 1 --seed 1 --handout s.pdf --answers s.pdf'
row 64 "^odestep: --scale は 1 から 4 までの整数にしてください: '0'$" '' '' '"$odestep" --scale 0'
row 64 '^odestep: --scale はウィンドウを開くときのものです' '' '' '"$odestep" --equation 1 --scale 2'
row 64 "^odestep: --equation は 1 から 4 までの番号にしてください: '1.0'$" '' '' '"$odestep" --equation 1.0'
row 64 '^odestep: --equation または --f がありません$' '' '' '"$odestep" --steps 10'
row 64 '^odestep: --f と --equation は共には使えません$' '' '' '"$odestep" --equation 1 --f y'
row 64 '^odestep: --exact は --f と共に使ってください$' '' '' '"$odestep" --exact "y0" --steps 10'
row 64 '^odestep: --f の後に値がありません$' '' '' '"$odestep" --f'
row 64 "^odestep: 余分な引数があります: 'extra'$" '' '' '"$odestep" --equation 1 extra'
row 64 "^odestep: 余分な引数があります: '-'$" '' '' '"$odestep" --equation 1 -- -'

# The window's step count 1 … 1000, said; a row interval past N lists the start row alone.
row 0 "^odestep: --steps '0' は 1～1000 の外なので、ウィンドウと同じく 1 で計算します$" \
  '^    1\.00     0\.0000000     0\.5000000' '' "\"\$odestep\" $smooth --steps 0 --every 1"
row 0 "^odestep: --steps '5000' は 1～1000 の外なので、ウィンドウと同じく 1000 で計算します$" \
  '^1\.0000000000000007,0\.4998266240568781,' '' "\"\$odestep\" $smooth --steps 5000 --format csv"
row 0 "^odestep: --every '81' は等分する数 80 より大きいので、一覧は始点の行だけです$" \
  '^    0\.00     1\.0000000' '' "\"\$odestep\" $smooth --every 81"
row 0 '' '^ +ｘ +Ｅｕｌｅｒ' '' "\"\$odestep\" $smooth --steps '\$10' --every 16"

# The decimal separator as the window reads it: LC_ALL, else LC_NUMERIC, else LANG.
half='--equation 2 --start-x 0,5 --start-y 1 --end-x 1 --steps 2'
row 0 '' '^0,5;1;1;1;1$' '' "$comma \"\$odestep\" $half --format csv"
row 0 '' '^ ｙ＝１/\(ｘ＋0,50\)$' '' "$comma \"\$odestep\" $half"
row 1 "^'0\.5' は浮動小数点数ではありません\.$" '' '' "$comma \"\$odestep\" --equation 2 --start-x 0.5"
row 0 '' '^0,25;' '' \
  "LOCPATH=$locales LC_ALL= LC_NUMERIC=de_DE.UTF-8 LANG=C \"\$odestep\" $smooth --steps 4 --errors"
row 0 '' '^0,5;' '' "LOCPATH=$locales LC_ALL= LANG=de_DE.UTF-8 \"\$odestep\" $half --format csv"
row 0 '' '^0\.25,' '' \
  "LOCPATH=$locales LC_NUMERIC=de_DE.UTF-8 \"\$odestep\" $smooth --steps 4 --errors"

[ "$failures" = 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "fault table ok"
