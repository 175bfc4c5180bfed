#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev libqt6svg6
  qt6-image-formats-plugins qt6-qpa-plugins
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools
  timgm6mb-soundfont
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libsdl2-dev libpulse-dev libfontconfig-dev libebur128-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg
  fonts-wqy-microhei qt6-translations-l10n qt6-l10n-tools
  xvfb xauth x11-apps x11-utils xdotool openbox
  qt6-gtk-platformtheme
  pulseaudio pulseaudio-utils mpv
  dbus dbus-bin dbus-daemon dbus-session-bus-common libglib2.0-bin
  shared-mime-info desktop-file-utils
  dpkg-dev librsvg2-bin appstream lintian debootstrap
  strace e2fsprogs util-linux
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  SUDO=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
