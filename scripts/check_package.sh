#!/usr/bin/env bash
# Checks a built ovax-media-player .deb: every file in place, the desktop entry and the
# AppStream data valid, the run-time packages in Depends, and lintian without errors.
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

id=io.github.ovax.MediaPlayer
expected=(
  usr/bin/ovax-player usr/bin/ovx
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/mime/packages/$id.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/icons/hicolor/48x48/apps/$id.png"
  "usr/share/icons/hicolor/256x256/apps/$id.png"
  usr/share/man/man1/ovax-player.1.gz usr/share/man/man1/ovx.1.gz
  usr/share/bash-completion/completions/ovx
  usr/share/ovax-player/help/index.html
  usr/share/ovax-player/screenshots/player.png
  usr/share/ovax-player/screenshots/editor.png
  usr/share/ovax-player/screenshots/general.png
  usr/share/doc/ovax-media-player/copyright
  usr/share/doc/ovax-media-player/changelog.Debian.gz
)
missing=0
for f in "${expected[@]}"; do
  if [ ! -s "$root/$f" ]; then
    echo "missing from the package: /$f"
    missing=1
  fi
done
[ "$missing" -eq 0 ]

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6svg6 qt6-qpa-plugins libqt6multimedia6 libpulse0 libavformat59 libavcodec59 libsdl2-2.0-0 gstreamer1.0-plugins-good gstreamer1.0-libav \
  fonts-wqy-microhei timgm6mb-soundfont qt6-translations-l10n; do
  if ! grep -q "\b$p\b" <<<"$depends"; then
    echo "Depends lacks $p: $depends"
    exit 1
  fi
done

desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
# Errors fail; warnings are printed for the reader.
lintian --fail-on error --no-tag-display-limit "$deb"
echo "Package checked: $deb"
