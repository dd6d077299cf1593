# shellcheck shell=bash
# Sourced by the scripts that run Windows programs: where Wine is, and the
# project's own prefix. Sets and exports WINEPREFIX (build/wine unless
# TARVELO_WINEPREFIX names another) and sets `wine` and `wineserver` to the
# 64-bit programs. Debian's wine64 package keeps both in /usr/lib/wine and
# links only some of its commands into PATH, so PATH is asked first and that
# folder second.

tarvelo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX=${TARVELO_WINEPREFIX:-$tarvelo_root/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "$(basename "$0"): no wine64 or wineserver; script/bootstrap --windows installs them" >&2
  exit 1
fi
