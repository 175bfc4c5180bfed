#!/usr/bin/env bash
# Takes the screenshots named in the AppStream data from the real windows: the player with a
# show playing, the editor with the show, and the general playlist, on a desktop of their
# own (Xvfb and openbox) in a home folder of their own.
#   scripts/take_screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, assets/screenshots)
# OVAX_SHOT_DISPLAY picks the X display (default :97), OVAX_SHOT_LANG the language (zh, the
# default, or en; in English the row editor is taken too).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
out=$(realpath -m "${2:-assets/screenshots}")
display=${OVAX_SHOT_DISPLAY:-:97}
lang=${OVAX_SHOT_LANG:-zh}
if [ "$lang" = en ]; then
  title_new='^New' title_open='^Open$' title_add='^Add Files$' title_row='^Edit Row$'
else
  title_new='^新建' title_open='^打开$' title_add='^添加文件$' title_row='^编辑$'
fi
player="$build/bin/ovax-player"
ovx="$build/bin/ovx"
[ -x "$player" ] && [ -x "$ovx" ] || { echo "build the programs first: $player, $ovx" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d /tmp/ovax.XXXX)
pids=()
finish() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" DISPLAY="$display" SDL_AUDIODRIVER=dummy LANG=C.UTF-8
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME/Documents/ovx 文件" "$HOME/Music/婚礼" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Songs of the lengths a wedding has, named as a host names them.
songs=()
i=0
for entry in "新郎新娘入场:95" "交换戒指:64" "父母致辞:128" "切蛋糕:51" "敬酒:182" "送客:240"; do
  i=$((i + 1))
  name=${entry%%:*} seconds=${entry##*:}
  song="$HOME/Music/婚礼/$(printf %02d $i) $name.wav"
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=$((220 + 40 * i)):duration=$seconds" \
    -ac 2 -ar 22050 "$song"
  songs+=("$song")
done
show="$HOME/Documents/ovx 文件/婚礼.ovx"
"$ovx" new "$show" "${songs[@]}" >/dev/null

# frame WINDOW: "X Y WIDTH HEIGHT" of the window with the frame the window manager drew.
frame() {
  local x y w h extents left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF}
    /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
# shot NAME WINDOW: the window with its frame.
shot() {
  local x y w h
  read -r x y w h < <(frame "$2")
  crop "$out/$1.png" "$x" "$y" "$w" "$h"
}
# crop OUT X Y WIDTH HEIGHT: that part of the screen, as a PNG.
crop() {
  # x11grab, not xwd -root: xwd gave the row editor's dialog as a black rectangle.
  ffmpeg -loglevel error -y -f x11grab -video_size "$4x$5" -i "$DISPLAY+$2,$3" -frames:v 1 "$1"
  echo "$1"
}
# window ARGS...: the first visible window xdotool finds with ARGS, waiting up to 20 s.
window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible "$@" | head -1) || true
  if [ -z "$found" ]; then
    echo "no window: $*; the screen is in $out/failed.png" >&2
    crop "$out/failed.png" 0 0 1366 768 >/dev/null
    exit 1
  fi
  echo "$found"
}
click() {  # click WINDOW X Y [COUNT]: inside the window's client area
  xdotool mousemove --window "$1" "$2" "$3" click --repeat "${4:-1}" --delay 80 1
  sleep 0.8
}

"$player" --lang "$lang" -- "$show" >"$work/player.log" 2>&1 &
pids+=($!)
main=$(window --classname ovax-player)
sleep 3
xdotool windowactivate --sync "$main" 2>/dev/null || true
click "$main" 200 150        # the show's second row
xdotool key --window "$main" Return
sleep 2.5
shot player "$main"

# The editor, and the row editor over it on the third row; the song stops first, or the
# player would ask.
xdotool key --window "$main" Escape
sleep 2
click "$main" 529 435
editor=$(window --name "$title_new")
sleep 1.5
# The editor opens empty: its Open button, and the show by name in the file dialog.
click "$editor" 463 37
dialog=$(window --name "$title_open")
sleep 1
xdotool type --window "$dialog" --delay 60 "婚礼.ovx"
xdotool key --window "$dialog" Return
sleep 2
click "$editor" 580 156     # the third row chosen
shot editor "$editor"
if [ "$lang" = en ]; then
  click "$editor" 905 156 2   # the third row's length: the row editor
  row=$(window --name "$title_row")
  sleep 4
  shot row-editor "$row"
  # The dialog may have given its window id up to the frame by now: the focused window.
  xdotool key --window "$row" Escape 2>/dev/null || xdotool key Escape
  sleep 1
fi
xdotool key --window "$editor" Escape || true
sleep 2

# The general playlist, filled with the same songs through the row menu's file dialog when
# the menu answers the keys (the playlist's empty hint otherwise).
main=$(window --classname ovax-player)
xdotool windowactivate --sync "$main" 2>/dev/null || true
click "$main" 125 74
sleep 3
xdotool mousemove --window "$main" 650 200 click 3
sleep 2.5
xdotool key Down Down Down Return
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "$title_add" | head -1) || true
if [ -n "$dialog" ]; then
  sleep 2
  xdotool type --window "$dialog" --delay 60 "婚礼"
  xdotool key --window "$dialog" Return
  sleep 1.5
  names=()
  for song in "${songs[@]}"; do names+=("\"$(basename "$song")\""); done
  xdotool type --window "$dialog" --delay 40 "${names[*]}"
  xdotool key --window "$dialog" Return
  sleep 5
else
  xdotool key Escape
  sleep 1
fi
shot general "$main"
