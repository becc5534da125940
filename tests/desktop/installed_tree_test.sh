#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what a desktop reads from it.
# Usage: installed_tree_test.sh CMAKE BUILD_DIR STAGE_DIR
set -euo pipefail
cmake=$1 build=$2 stage=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null
share="$stage/usr/share"

mapfile -t entries < <(find "$share/applications" -name '*.desktop')
[ "${#entries[@]}" = 1 ] || fail "expected one desktop entry, found ${#entries[@]}"
entry=${entries[0]}

program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$stage/usr/bin/$program" ] || fail "Exec=$program is not installed in /usr/bin"

icon=$(sed -n 's/^Icon=//p' "$entry")
for file in "32x32/apps/$icon.png" "scalable/apps/$icon.svg"; do
  [ -f "$share/icons/hicolor/$file" ] || fail "Icon=$icon has no hicolor/$file"
done

for manual in "$share/man/man1/$program.1.gz" "$share/man/ja/man1/$program.1.gz"; do
  [ -f "$manual" ] || fail "no manual page ${manual#"$share/"}"
  gzip -dc "$manual" | grep -q '^\.SH OPTIONS\|^\.SH オプション' || fail "${manual#"$share/"} lists no options"
  if command -v man >/dev/null; then
    LC_ALL=C.UTF-8 man -l "$manual" 2>/dev/null | grep -q -- '--equation' ||
      fail "man cannot show ${manual#"$share/"}"
  fi
done
for file in copyright changelog.Debian.gz; do
  [ -f "$share/doc/odestep/$file" ] || fail "no $file in /usr/share/doc/odestep"
done

# The metainfo's launchable names the desktop entry; validate-tree reports a mismatch.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --pedantic --no-net "$stage" || fail "appstreamcli validate-tree"
fi
echo "installed tree ok: $(basename "$entry"), icon $icon"
