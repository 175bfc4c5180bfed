#!/usr/bin/env bash
# Installs the built package on a clean Debian 12, as a new user would, and looks at it:
# - a Debian 12 root of its own (debootstrap, minbase: the least a system has), into which
#   the .deb is installed with apt, without recommended packages: what Depends names must
#   be enough;
# - the player started there on a display of the host's (Xvfb and openbox), a screenshot
#   taken, and each picture button of the live screen (editor, open, play, stop, host mode)
#   must be drawn: its area holds more than a few colours;
# - the package removed (purge), and nothing of it may be left.
#   scripts/check_clean_install.sh [PACKAGE.deb]     (default: build-package/ovax-media-player_*.deb)
# Needs root (debootstrap, chroot, mounts) and Debian's archive. The clean root is made once
# in build-clean-root/base and copied for every run; the screenshot is left in
# build-clean-root/player.png.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "check_clean_install: run as root (debootstrap, chroot)" >&2; exit 1; }
deb=$(realpath "${1:-$(ls build-package/ovax-media-player_*.deb | head -1)}")
[ -f "$deb" ] || { echo "check_clean_install: no package; run scripts/package.sh first" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
for tool in debootstrap Xvfb openbox xdotool xwininfo xwd ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "check_clean_install: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

top=$PWD/build-clean-root
base=$top/base
if [ ! -f "$base/.complete" ]; then
  rm -rf "$base"
  mkdir -p "$top"
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian
  touch "$base/.complete"
fi
root=$top/run
display=${OVAX_CHECK_DISPLAY:-:93}
pids=()
mounts=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
}
trap finish EXIT
bind() { mkdir -p "$root$1"; mount --bind "$1" "$root$1"; mounts+=("$root$1"); }
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== a fresh copy of the clean root"
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"; mounts+=("$root/proc")
bind /dev
bind /sys
bind /tmp/.X11-unix

echo "== apt install $(basename "$deb") (without recommended packages)"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$top/install.log" 2>&1 ||
  { tail -30 "$top/install.log"; exit 1; }
echo "   $(grep -c '^Setting up' "$top/install.log") packages set up"

echo "== the player on a display of its own"
rm -f "/tmp/.X11-unix/X${display#:}"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display HOME=$top openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
in_root useradd -m host 2>/dev/null || true
chroot "$root" setpriv --reuid=host --regid=host --init-groups env -i \
  PATH=/usr/bin:/bin HOME=/home/host LANG=C.UTF-8 DISPLAY="$display" SDL_AUDIODRIVER=dummy \
  XDG_RUNTIME_DIR=/tmp/host-run sh -c 'mkdir -m 700 -p /tmp/host-run && exec ovax-player' \
  >"$top/player.log" 2>&1 &
pids+=($!)
window=$(DISPLAY=$display timeout 30 xdotool search --sync --onlyvisible --class ovax-player | head -1) || true
if [ -z "$window" ]; then
  echo "the player showed no window; what it said:" >&2
  cat "$top/player.log" >&2
  exit 1
fi
sleep 3  # its first paint and the warm-up
read -r wx wy < <(DISPLAY=$display xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
DISPLAY=$display xwd -root -silent >"$top/screen.xwd"
ffmpeg -loglevel error -y -i "$top/screen.xwd" "$top/screen.png"
ffmpeg -loglevel error -y -i "$top/screen.xwd" -vf "crop=820:580:$wx:$wy" "$top/player.png"
echo "   screenshot: $top/player.png"

# The live screen's buttons: 60 pixels square, their tops 325 pixels into the player's
# page, which starts 84 pixels into the window; the middle 40 pixels of each are looked at.
failed=0
for entry in 编辑器:497 打开:557 播放:617 停止:677 主持模式:737; do
  name=${entry%%:*} x=${entry##*:}
  colours=$(ffmpeg -loglevel error -i "$top/screen.xwd" \
      -vf "crop=40:40:$((wx + x + 10)):$((wy + 84 + 325 + 10)),format=rgb24" -f rawvideo - |
    python3 -c 'import sys; d = sys.stdin.buffer.read(); print(len({d[i:i + 3] for i in range(0, len(d), 3)}))')
  if [ "$colours" -le 6 ]; then
    echo "   the $name button is not drawn: $colours colours in its area"
    failed=1
  else
    echo "   the $name button is drawn: $colours colours"
  fi
done
if grep -qiE "cannot load|could not load|failed to load|not find .*plugin" "$top/player.log"; then
  echo "   the player could not load something:"
  grep -iE "cannot load|could not load|failed to load|not find .*plugin" "$top/player.log" | sed 's/^/     /'
  failed=1
fi
for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
wait 2>/dev/null || true
pids=()
[ "$failed" -eq 0 ] || exit 1

echo "== apt purge ovax-media-player"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')
in_root apt-get purge -y -qq ovax-media-player >"$top/purge.log" 2>&1 || { tail -20 "$top/purge.log"; exit 1; }
left=0
while IFS= read -r f; do
  if [ -e "$root$f" ] || [ -L "$root$f" ]; then
    echo "   left after purge: $f"
    left=1
  fi
done <<<"$files"
for d in /usr/share/ovax-player /usr/share/doc/ovax-media-player; do
  if [ -e "$root$d" ]; then
    echo "   left after purge: $d"
    left=1
  fi
done
if in_root dpkg-query -W ovax-media-player >/dev/null 2>&1; then
  echo "   dpkg still knows ovax-media-player"
  left=1
fi
[ "$left" -eq 0 ]
echo "Clean install checked: every picture button drawn, nothing left after purge."
