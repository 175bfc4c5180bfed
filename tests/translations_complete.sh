#!/bin/sh
# Fails when a text the program shows has no English: lupdate, run over the sources into a
# copy of the kept translation, finds texts it does not hold yet (or holds unfinished).
#   translations_complete.sh LUPDATE SOURCE_DIR TS [LUPDATE OPTIONS...]
set -eu
lupdate=$1 source=$2 ts=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/check.ts"
(cd "$source" && "$lupdate" "$@" src tools -ts "$work/check.ts") >"$work/lupdate.log" 2>&1 || {
  cat "$work/lupdate.log" >&2
  exit 1
}
if grep -q 'type="unfinished"' "$work/check.ts"; then
  echo "texts without English (cmake --build BUILD --target ovax_lupdate, then translate them):" >&2
  grep -B1 'type="unfinished"' "$work/check.ts" | grep '<source>' >&2
  exit 1
fi
echo "every text has its English ($(grep -c '<message>' "$work/check.ts") messages)"
