#!/usr/bin/env bash
# The private 32-bit wine for one build tree's test run (see scripts/wine32.sh).
#
#   wine32-tree.sh start <set-up link> <tree link>
#   wine32-tree.sh stop <tree link>
#
# start pins the set-up that <set-up link> names at that moment in <tree
# link>, through which every program of the run starts, refreshes the tree's
# prefix (WINEPREFIX) from that set-up's template when it came from another,
# and starts the prefix's wineserver to last the run. A set-up switched in
# meanwhile serves the next run, never half of this one. stop ends the server.
set -euo pipefail

# end_server <set-up>: ends the prefix's server with the wine it came from.
end_server() { [ ! -x "$1/bin/wineserver" ] || "$1/bin/wineserver" -k || true; }

start() {
  local current=$1 pin=$2 last top
  # The set-up the last run's server came from, while the pin still names it.
  last=$(readlink -e "$pin" || true)
  # Shared: the set-up's switch and clean-up wait until this run's server
  # runs, which keeps its set-up from removal for as long as it does.
  exec 8>"${current%/*}/wine32-use.lock"
  flock -s 8
  top=$(readlink -e "$current")
  ln -sfn "$top" "$pin.new"
  mv -T "$pin.new" "$pin"
  # The last run's server, with the wine it came from; a tree without a pin
  # yet may have one from before pins were kept.
  end_server "${last:-$pin}"
  if ! cmp -s "$top/prefix/.zorvik-wine32" "$WINEPREFIX/.zorvik-wine32"; then
    rm -rf "$WINEPREFIX" "$WINEPREFIX.new"
    cp -a "$top/prefix" "$WINEPREFIX.new"
    mv -T "$WINEPREFIX.new" "$WINEPREFIX"
  fi
  # Its output goes elsewhere, as a test ends only when nothing holds its
  # output open; nor may it hold the lock for the rest of its life.
  "$pin/bin/wineserver" -p120 </dev/null >/dev/null 2>&1 8>&-
  exec 8>&-
  "$pin/bin/wine" cmd.exe /c exit </dev/null >/dev/null 2>&1
}

usage() { echo "usage: $0 start <set-up link> <tree link> | stop <tree link>" >&2; exit 2; }
case ${1:-}/$# in
  start/3) start "$2" "$3" ;;
  stop/2) end_server "$2" ;;
  *) usage ;;
esac
