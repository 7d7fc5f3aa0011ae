#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators (no network).
# Usage: validate.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop-file-validate "$1"
grep -qx 'Categories=.*HamRadio;.*' "$1" || { echo "$1: not in the HamRadio category" >&2; exit 1; }
appstreamcli validate --no-net "$2"
