#!/usr/bin/env bash
# Installs the Debian packages this project needs that are not installed yet.
# Idempotent: prints nothing and changes nothing when everything is present.
set -euo pipefail

PACKAGES=(
  # build and test
  g++ cmake make pkg-config clang-format
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # audio I/O, sound files, file rate conversion
  portaudio19-dev libsndfile1-dev libsoxr-dev
  # transceivers through Hamlib; rigctld and its dummy rig for the tests
  libhamlib-dev libhamlib-utils
  # command-line parsing (header only)
  libcli11-dev
  # the station: Qt 6 Widgets; PNG pictures of the waterfall
  qt6-base-dev libpng-dev fonts-dejavu-core
  # fuzzing: clang with libFuzzer and the sanitizer runtimes
  clang libclang-rt-14-dev
  libasound2-dev libasound2-plugins alsa-utils
  # a private, self-paced sound card for the tests (PortAudio on a PulseAudio null sink)
  pulseaudio pulseaudio-utils
  # the station under a real X display (tests, screenshots, benchmarks)
  xvfb xauth
  # the benchmarks that watch the station's window on its display (xwininfo)
  x11-utils
  # validating the installed desktop entry and metainfo
  desktop-file-utils appstream
  # the icon's PNG sizes rendered from its SVG; the Debian package's dependencies (dpkg-shlibdeps)
  librsvg2-bin dpkg-dev
  # measurement plots
  gnuplot-nox
  # black-box peers for the interoperability tests
  minimodem multimon-ng ebook2cw
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
