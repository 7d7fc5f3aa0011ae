#!/usr/bin/env bash
# The Debian package CPack builds holds the installation below /usr and says what
# it depends on. With MT_TEST_DPKG_INSTALL=1 (and only then: it changes the
# machine) it is also installed with dpkg -i, started, and removed with dpkg -r.
# Usage: debian_package.sh BUILD_DIR "FILES BELOW THE PREFIX"
set -euo pipefail
build=$1 files=$2
out=$(mktemp -d "${TMPDIR:-/tmp}/marrowtone-deb-XXXXXX")
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in $files; do
  grep -qx "\./usr/$f" <<< "$contents" || { echo "$deb lacks /usr/$f" >&2; exit 1; }
done
if grep -vE '^\./(usr(/(bin|share)(/.*)?)?/?)?$' <<< "$contents" | grep -q .; then
  echo "$deb holds files outside /usr/bin and /usr/share:" >&2
  grep -vE '^\./(usr(/(bin|share)(/.*)?)?/?)?$' <<< "$contents" >&2
  exit 1
fi
[ "$(dpkg-deb -f "$deb" Package)" = marrowtone ] || { echo "$deb: wrong Package" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Section)" = hamradio ] || { echo "$deb: wrong Section" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6widgets6 <<< "$depends" || { echo "$deb: Depends lacks Qt 6 Widgets: $depends" >&2; exit 1; }
echo "$(basename "$deb"): ${files// /, }; Depends: $depends"

if [ "${MT_TEST_DPKG_INSTALL:-}" != 1 ]; then
  echo "dpkg -i not tried (MT_TEST_DPKG_INSTALL=1 asks for it)"
  exit 0
fi
dpkg -i "$deb"
trap 'dpkg -r marrowtone >/dev/null 2>&1 || true; rm -rf "$out"' EXIT
/usr/bin/marrowtone-cli modes | grep -q BPSK31
desktop-file-validate /usr/share/applications/marrowtone.desktop
dpkg -r marrowtone
[ ! -e /usr/bin/marrowtone ] || { echo "dpkg -r left /usr/bin/marrowtone" >&2; exit 1; }
echo "installed with dpkg -i, started, removed with dpkg -r"
