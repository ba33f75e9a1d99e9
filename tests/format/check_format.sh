#!/bin/sh
# Fails, naming them, when C++ files of the tree are not laid out as the
# root's .clang-format says: check_format.sh CLANG_FORMAT SOURCE_DIR
set -u
clang_format=$1
cd "$2" || exit 1
# The files git knows, or every C++ file of the tree outside the build
# folders where there is no git checkout.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files '*.cpp' '*.h')
else
  files=$(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
# shellcheck disable=SC2086 # one name per word: the tree's names have no spaces
if ! report=$("$clang_format" --dry-run -Werror $files 2>&1); then
  echo "not laid out as .clang-format says (make format fixes them):"
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/  \1/p' | sort -u
  exit 1
fi
