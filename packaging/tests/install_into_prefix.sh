#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives every file of an installation,
# valid desktop entry and metainfo, and programs that start from there.
# Usage: install_into_prefix.sh BUILD_DIR "FILES BELOW THE PREFIX"
set -euo pipefail
build=$1 files=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/marrowtone-prefix-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1 || { cat "$prefix.log" >&2; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
for f in $files; do
  [ -s "$prefix/$f" ] || { echo "not installed: $prefix/$f" >&2; exit 1; }
done
for program in marrowtone marrowtone-cli; do
  [ -x "$prefix/bin/$program" ] || { echo "not executable: $prefix/bin/$program" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/marrowtone.desktop"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml
# The PNG sizes are PNG pictures of the size their folder names.
for png in "$prefix"/share/icons/hicolor/*x*/apps/marrowtone.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  head -c 8 "$png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || { echo "not a PNG: $png" >&2; exit 1; }
  w=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' ')))
  h=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' ')))
  [ "${w}x${h}" = "$size" ] || { echo "$png is ${w}x${h}, not $size" >&2; exit 1; }
done
# The installed programs start: the CLI lists its modes; the desktop entry's
# command, found on the PATH as a menu finds it, opens the station's window (on
# the simulated band, without a screen) and saves a picture of it.
run() { env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$prefix" XDG_RUNTIME_DIR="$prefix" "$@"; }
out=$(run marrowtone-cli modes)
grep -q BPSK31 <<< "$out" || { echo "installed marrowtone-cli modes printed: $out" >&2; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/marrowtone.desktop")
[ "$(command -v "$prefix/bin/${exec_line%% *}")" = "$prefix/bin/marrowtone" ] || { echo "Exec=$exec_line" >&2; exit 1; }
run QT_QPA_PLATFORM=offscreen MARROWTONE_DATA="$prefix/data" timeout 60 $exec_line --band --config "$prefix/config" \
    --screenshot "$prefix/window.png" --screenshot-after 1
[ -s "$prefix/window.png" ] || { echo "the installed station showed no window" >&2; exit 1; }
echo "installed into $prefix: ${files// /, }"
