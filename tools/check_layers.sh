#!/usr/bin/env bash
# Folders under src/ depend one way: every folder has a rank of its own, and a
# folder includes only folders of lower rank (besides its own files). From the
# bottom up:
#    0 platform     console, signals, files, clock
#    1 model        the degree model's values, the symbol table, value notation
#    2 lazy         remembered lazy values and lists
#    3 rules        constraint predicates, credit arithmetic, term selections
#    4 definition   the compiled-in degree definition
#    5 generate     plan trees, generation, validation, pruning
#    6 display      plan rendering, key input, report files
#    7 config       configuration scripts and the configuration dialog
#    8 reports      help texts, settings and information-only reports
#    9 navigate     the plan navigator and its views
#   10 driver       command line, start-up, the main loop
# src/main.cpp stands above them all. No two folders share a rank, so an
# include between folders either goes down or is reported: one going up or
# sideways, to a folder without a rank, or from a folder without a rank (a new
# folder must be placed here). Of the model, lazy includes only its failure
# type (model/error.hpp): the lazy values know nothing of degrees. Exits 1 if
# anything is reported, else 0.
# Usage: tools/check_layers.sh [source root, default: the project's src/]
set -uo pipefail
root=${1:-"$(dirname "$0")/../src"}

rank() {
  case "$1" in
    platform) echo 0 ;;
    model) echo 1 ;;
    lazy) echo 2 ;;
    rules) echo 3 ;;
    definition) echo 4 ;;
    generate) echo 5 ;;
    display) echo 6 ;;
    config) echo 7 ;;
    reports) echo 8 ;;
    navigate) echo 9 ;;
    driver) echo 10 ;;
    *) echo "" ;;
  esac
}

bad=0
for dir in "$root"/*/; do
  from=$(basename "$dir")
  rf=$(rank "$from")
  if [ -z "$rf" ]; then
    echo "src/$from/: folder without a rank in tools/check_layers.sh"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    num=${rest%%:*}
    header=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
    inc=${header%%/*}
    [ "$inc" = "$header" ] && continue
    [ "$inc" = "$from" ] && continue
    rt=$(rank "$inc")
    if [ -z "$rt" ]; then
      echo "${file#"$root"/}:$num: includes \"$inc/...\", a folder without a rank"
      bad=1
    elif [ "$rt" -ge "$rf" ]; then
      echo "${file#"$root"/}:$num: $from (rank $rf) includes $inc (rank $rt)"
      bad=1
    elif [ "$from" = lazy ] && [ "$inc" = model ] && [ "$header" != model/error.hpp ]; then
      echo "${file#"$root"/}:$num: lazy includes $header; of the model only model/error.hpp"
      bad=1
    fi
  done < <(grep -rn --include='*.hpp' --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir")
done
exit $bad
