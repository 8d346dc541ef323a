#!/usr/bin/env bash
# Folders under src/ depend one way: a folder includes only folders below it.
# From the bottom up:
#   0 model, platform   1 lazy   2 rules   3 definition, generate   4 display
#   5 navigate, driver, config, reports (top level: they may include each
#     other where needed)
# Prints every include that goes up or sideways and fails if there is one, or
# if a folder under src/ has no level here (a new folder must be placed).
# Usage: tools/check_layers.sh [source root, default: the project's src/]
set -uo pipefail
root=${1:-"$(dirname "$0")/../src"}

level() {
  case "$1" in
    model | platform) echo 0 ;;
    lazy) echo 1 ;;
    rules) echo 2 ;;
    definition | generate) echo 3 ;;
    display) echo 4 ;;
    navigate | driver | config | reports) echo 5 ;;
    *) echo "" ;;
  esac
}
top=5

bad=0
for dir in "$root"/*/; do
  from=$(basename "$dir")
  lf=$(level "$from")
  if [ -z "$lf" ]; then
    echo "src/$from/: folder without a level in tools/check_layers.sh"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    num=${rest%%:*}
    inc=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/.*/\1/p' <<<"${rest#*:}")
    [ -z "$inc" ] && continue
    [ "$inc" = "$from" ] && continue
    lt=$(level "$inc")
    if [ -z "$lt" ]; then
      echo "${file#"$root"/}:$num: includes \"$inc/...\", a folder without a level"
      bad=1
    elif [ "$lt" -gt "$lf" ] || { [ "$lt" -eq "$lf" ] && [ "$lf" -ne "$top" ]; }; then
      echo "${file#"$root"/}:$num: $from (level $lf) includes $inc (level $lt)"
      bad=1
    fi
  done < <(grep -rn --include='*.hpp' --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir")
done
exit $bad
