#!/bin/sh
# Checks what `make install` and `make deb` ship, from a configured and built
# tree: check_package.sh install|deb|lintian BUILD_DIR VERSION WINDOW
#   install  installs into a scratch prefix, stripped, and checks the files
#   deb      packs the Debian package into BUILD_DIR/package-check and checks
#            its fields, its dependencies and its files
#   lintian  runs lintian on that package (exit 77, a skip, without lintian or
#            when SANITIZED, the optional fifth argument, is 1)
# WINDOW is 1 when the window backend is built: then the desktop entry and
# the icon must be there, else they must not.
set -eu
mode=$1 build=$(cd "$2" && pwd) version=$3 window=$4
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check_file() {  # path [x]
  if [ ! -f "$1" ]; then fail "missing $1"; return; fi
  if [ "${2:-}" = x ] && [ ! -x "$1" ]; then fail "not executable: $1"; fi
}
# A stripped binary has no symbol table and no debug sections.
check_stripped() {
  if readelf -S "$1" | grep -qE '\.symtab|\.debug_'; then fail "not stripped: $1"; fi
}

# The files of an installation under $1 (a prefix), the layout being shared
# by `make install` and the package.
check_layout() {
  root=$1 doc=$1/share/doc/vorlaine-appgen
  check_file "$root/bin/vorlaine-appgen" x
  check_stripped "$root/bin/vorlaine-appgen"
  check_file "$root/share/man/man1/vorlaine-appgen.1.gz"
  for f in README.md copyright changelog.gz examples/ssh/sshd_config.vorlaine; do
    check_file "$doc/$f"
  done
  check_file "$doc/examples/ssh/vorlaine-session" x
  check_file "$doc/examples/ssh/vorlaine-notify" x
  check_file "$root/share/lintian/overrides/vorlaine-appgen"
  # Every file the installed README links to is installed beside it.
  for link in $(grep -o '](\([^)#]*\))' "$doc/README.md" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:'); do
    [ -e "$doc/$link" ] || fail "the README links to $link, which is not installed"
  done
  # Every licence is in copyright, and nowhere else.
  grep -q "MIT License" "$doc/copyright" || fail "the program's licence is not in copyright"
  for f in LICENSE LICENSE.font; do
    [ ! -e "$doc/$f" ] || fail "a licence file of its own: $doc/$f"
  done
  if readelf -S "$root/bin/vorlaine-appgen" | grep -q '\.comment'; then
    fail "the program keeps its .comment section"
  fi
  desktop=$root/share/applications/vorlaine-appgen.desktop
  icon=$root/share/icons/hicolor/scalable/apps/vorlaine-appgen.svg
  if [ "$window" = 1 ]; then
    check_file "$desktop"
    check_file "$icon"
    grep -q "Attribution-ShareAlike 4.0" "$doc/copyright" || fail "the font's licence is not in copyright"
    desktop-file-validate "$desktop" || fail "desktop entry: desktop-file-validate"
  else
    [ ! -e "$desktop" ] || fail "a desktop entry without the window backend"
    [ ! -e "$icon" ] || fail "an icon without the window backend"
    if grep -q "Attribution-ShareAlike 4.0" "$doc/copyright"; then
      fail "the font's licence without the window backend"
    fi
  fi
  if ! lint=$(mandoc -Tlint -W warning "$root/share/man/man1/vorlaine-appgen.1.gz" 2>&1); then
    fail "the manual page: $lint"
  fi
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $mode in
install)
  cmake --install "$build" --prefix "$scratch/prefix" --strip >/dev/null
  check_layout "$scratch/prefix"
  first=$("$scratch/prefix/bin/vorlaine-appgen" --version | head -n 1)
  [ "$first" = "vorlaine-appgen $version" ] || fail "--version of the installed program: $first"
  ;;
deb)
  out=$build/package-check
  rm -rf "$out"
  if ! packed=$(cd "$build" && cpack -G DEB -B "$out" 2>&1); then fail "cpack: $packed"; fi
  deb=$out/vorlaine-appgen_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { fail "no package $deb"; exit 1; }
  field() { dpkg-deb -f "$deb" "$1"; }
  [ "$(field Package)" = vorlaine-appgen ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
  [ -n "$(field Maintainer)" ] || fail "no Maintainer"
  [ -n "$(field Description)" ] || fail "no Description"
  # Depends names exactly the packages whose libraries the program loads.
  dpkg-deb -x "$deb" "$scratch/root"
  needed=$(ldd "$scratch/root/usr/bin/vorlaine-appgen" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' |
    while read -r lib; do
      real=$(realpath "$lib")
      dpkg -S "$real" 2>/dev/null || dpkg -S "${real#/usr}" 2>/dev/null || echo "unpackaged: $real:"
    done | sed 's/:.*//' | sort -u)
  depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' | sort -u)
  [ "$needed" = "$depends" ] || fail "Depends is '$(field Depends)'; the program loads the libraries of: $(echo $needed)"
  # The window loads SDL2 when it opens, so the package recommends it.
  if [ "$window" = 1 ]; then
    [ "$(field Recommends)" = libsdl2-2.0-0 ] || fail "Recommends is '$(field Recommends)'"
  else
    [ -z "$(field Recommends)" ] || fail "Recommends '$(field Recommends)' without the window"
  fi
  check_layout "$scratch/root/usr"
  # apt takes it: its dependencies resolve here.
  if ! simulated=$(apt-get -s install "$deb" 2>&1); then fail "apt-get -s install: $simulated"; fi
  ;;
lintian)
  if [ "${5:-0}" = 1 ]; then
    echo "a sanitizer build is not hardened as what ships is: the package is not linted"
    exit 77
  fi
  if ! command -v lintian >/dev/null; then
    echo "lintian is not installed: the package is not linted"
    exit 77
  fi
  deb=$build/package-check/vorlaine-appgen_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || { fail "no package $deb"; exit 1; }
  # Every tag, the informational, pedantic and experimental ones included.
  if ! tags=$(lintian -I -E --pedantic --fail-on error,warning,info,pedantic,experimental "$deb" 2>&1); then
    fail "lintian: $tags"
  fi
  ;;
*)
  echo "usage: check_package.sh install|deb|lintian BUILD_DIR VERSION WINDOW" >&2
  exit 2
  ;;
esac
[ "$failures" = 0 ] || exit 1
echo "$mode: all checks passed"
