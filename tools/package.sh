#!/usr/bin/env bash
# Builds the Debian package with Debian's hardening flags, judges it with the tools Debian
# judges packages with, installs it and checks that the installed program opens its window.
#
#   make package                the usual way: installs the tools below, then runs this script
#   tools/package.sh            install into a scratch root (nothing on the machine changes)
#   tools/package.sh --system   install on this machine with apt instead (needs root)
#
# Everything lands in build-package/ (PACKAGE_DIR). Any finding of lintian (error or warning),
# hardening-check or mandoc fails the script, as do a missing file, an invalid desktop entry or
# metainfo, a manual that man does not find in its language, and a window that does not show.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=scratch
case "${1:-}" in
  "") ;;
  --system) mode=system ;;
  *) echo "usage: $0 [--system]" >&2; exit 2 ;;
esac

build=${PACKAGE_DIR:-build-package}
app_id="io.github.odestep.odestep"

missing=""
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps lintian hardening-check mandoc man \
            desktop-file-validate appstreamcli xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
[ -z "$missing" ] || { echo "missing:$missing (make package installs them)" >&2; exit 1; }

# The flags Debian builds its packages with, every hardening feature on: _FORTIFY_SOURCE=2,
# the stack protector, full RELRO with BIND_NOW, and PIE (the compiler's default here).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
echo "== flags: $cxxflags | $ldflags"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DODESTEP_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
rm -f "$build"/odestep_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/odestep_*.deb)
deb=${debs[0]}
echo "== package $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends

root="$build/root"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
manuals=("$root/usr/share/man/man1/odestep.1.gz" "$root/usr/share/man/ja/man1/odestep.1.gz")

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"
echo "lintian: no errors or warnings"
echo "== hardening-check"
# Not control-flow integrity: Debian 12's C library start files (Scrt1.o, crti.o) carry no
# IBT/SHSTK property, so no program linked here has it, /usr/bin/ls included.
hardening-check --nocfprotection "$root/usr/bin/odestep"
echo "== mandoc -T lint"
# One page a run: mandoc 1.14.6 decompresses only the first of several compressed pages.
for manual in "${manuals[@]}"; do mandoc -T lint "$manual"; done
echo "mandoc: no findings"

for f in usr/bin/odestep \
         "usr/share/applications/$app_id.desktop" \
         "usr/share/metainfo/$app_id.metainfo.xml" \
         "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
         "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
         usr/share/doc/odestep/copyright usr/share/doc/odestep/changelog.Debian.gz \
         "${manuals[@]#"$root/"}"; do
  [ -f "$root/$f" ] || { echo "missing: /$f" >&2; exit 1; }
  echo "  /$f"
done
desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
echo "desktop-file-validate: ok"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

# man picks the page by the language it is asked for: Japanese for ja, English otherwise.
for language in ja:名前 en:NAME C:NAME; do
  heading=$(MANPATH="$root/usr/share/man" man -L "${language%%:*}" odestep 2>/dev/null |
            sed -n '3p' | sed 's/\x08.//g')
  [ "$heading" = "${language#*:}" ] ||
    { echo "man -L ${language%%:*} odestep shows '$heading' where '${language#*:}' belongs" >&2
      exit 1; }
done
echo "man: Japanese page under ja, English under en and C"

if [ "$mode" = system ]; then
  [ "$(id -u)" = 0 ] || { echo "--system needs root" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb"
  root=
fi
echo "== installed into ${root:-/}"

# Start the installed program on a virtual screen and wait for its top-level window: Qt names
# the window class after the program, so xwininfo lists it as ("odestep" "odestep").
echo "== starting $root/usr/bin/odestep under Xvfb"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1/usr/bin/odestep" & pid=$!
  for _ in $(seq 1 40); do
    line=$(xwininfo -root -tree | grep "(\"odestep\" \"odestep\")" | head -n 1 || true)
    if [ -n "$line" ]; then
      id=$(awk "{print \$1}" <<<"$line")
      if xwininfo -id "$id" | grep -q "Map State: IsViewable"; then
        echo "window shown: $line"
        kill "$pid"; wait "$pid" 2>/dev/null || true
        exit 0
      fi
    fi
    kill -0 "$pid" 2>/dev/null || { echo "odestep ended before showing its window" >&2; exit 1; }
    sleep 0.5
  done
  echo "no odestep window within 20 seconds" >&2
  kill "$pid"; exit 1
' _ "$root"
echo "== ok"
