#!/usr/bin/env bash
# Builds the Debian package, installs it, and checks that the installed program opens its window.
#
#   tools/package.sh            install into a scratch root (nothing on the machine changes)
#   tools/package.sh --system   install on this machine with apt (needs root)
#
# The package lands in build-release/. The desktop entry and the metainfo are validated as
# installed, where desktop-file-validate and appstreamcli exist.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=scratch
case "${1:-}" in
  "") ;;
  --system) mode=system ;;
  *) echo "usage: $0 [--system]" >&2; exit 2 ;;
esac

build="build-release"
app_id="io.github.odestep.odestep"

# dpkg-shlibdeps (dpkg-dev) works out the library dependencies; Xvfb and xwininfo run the check.
make --no-print-directory deps
make --no-print-directory install-missing WANTED="dpkg-dev xvfb xauth x11-utils"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DODESTEP_BENCHMARKS=OFF
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)"
(cd "$build" && cpack -G DEB)
deb=$(find "$build" -maxdepth 1 -name "odestep_*.deb" -newer "$build/CMakeCache.txt" | head -n 1)
echo "== package $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

if [ "$mode" = system ]; then
  [ "$(id -u)" = 0 ] || { echo "--system needs root" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb"
  root=
else
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  dpkg-deb -x "$deb" "$root"
fi
echo "== installed into ${root:-/}"

for f in usr/bin/odestep \
         "usr/share/applications/$app_id.desktop" \
         "usr/share/metainfo/$app_id.metainfo.xml" \
         "usr/share/icons/hicolor/32x32/apps/$app_id.png" \
         "usr/share/icons/hicolor/scalable/apps/$app_id.svg"; do
  [ -f "$root/$f" ] || { echo "missing: /$f" >&2; exit 1; }
  echo "  /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
  echo "desktop-file-validate: ok"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
fi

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
