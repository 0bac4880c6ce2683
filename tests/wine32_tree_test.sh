#!/usr/bin/env bash
# A build tree's run of the private 32-bit wine against a set-up switched in
# while the run copies its prefix, with stand-in set-ups: a template prefix
# of many files, a wine that logs which set-up ran it and a wineserver that
# keeps a file of its set-up open while it runs, as the emulated one does.
#   wine32_tree_test.sh <source dir>
set -euo pipefail
src=$1
work=$(mktemp -d)
cache=$work/cache
tree=$work/tree
pin=$tree/wine32-setup
export WINEPREFIX=$tree/wineprefix WINE_RUN_LOG=$work/ran
trap 'bash "$src"/scripts/wine32-tree.sh stop "$pin"; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The set-up that scripts/wine32.sh switches to: the one its recipe names.
eval "$(grep -m1 '^recipe=' "$src"/scripts/wine32.sh)"
new=wine32-$(printf %s "$recipe" | sha256sum | cut -c1-12)
old=wine32-000000000000

# make_setup <name>: every file of its template says which set-up it is.
make_setup() {
  local dir=$cache/$1
  mkdir -p "$dir"/bin "$dir"/prefix
  (cd "$dir"/prefix && for i in $(seq 4000); do echo "$1" >"f$i"; done)
  echo "$1" >"$dir"/prefix/.zorvik-wine32
  cat >"$dir"/bin/wine <<'EOF'
#!/bin/sh
readlink -f "$0" >>"$WINE_RUN_LOG"
EOF
  cat >"$dir"/bin/wineserver <<'EOF'
#!/bin/sh
case $1 in
  -k) [ ! -f "$WINEPREFIX.server" ] || kill "$(cat "$WINEPREFIX.server")" 2>/dev/null; rm -f "$WINEPREFIX.server" ;;
  -p*) sleep 60 <"$0" & echo $! >"$WINEPREFIX.server" ;;
esac
EOF
  chmod +x "$dir"/bin/wine "$dir"/bin/wineserver
  echo "$recipe" >"$dir"/complete
}

setup() { ZORVIK_CACHE=$cache bash "$src"/scripts/wine32.sh >/dev/null; }
start() { bash "$src"/scripts/wine32-tree.sh start "$cache"/wine32-current "$pin"; }
stop() { bash "$src"/scripts/wine32-tree.sh stop "$pin"; }

# expect_run <set-up>: the tree pins it, its prefix came whole from it, and
# every program of the run so far ran its wine.
expect_run() {
  local pinned
  pinned=$(basename "$(readlink "$pin")")
  [ "$pinned" = "$1" ] || fail "pinned $pinned, not $1"
  [ -d "$cache/$1" ] || fail "the pinned set-up $1 was removed"
  local from
  from=$(cat "$WINEPREFIX"/f* "$WINEPREFIX"/.zorvik-wine32 | sort | uniq -c | tr -s ' ')
  [ "$from" = " 4001 $1" ] || fail "the prefix came from:$(echo; echo "$from")"
  from=$(sed 's|/bin/wine$||; s|.*/||' "$WINE_RUN_LOG" | sort -u)
  [ "$from" = "$1" ] || fail "programs ran the wine of:$(echo; echo "$from")"
}

mkdir -p "$cache" "$tree"
make_setup "$old"
make_setup "$new"
ln -s "$old" "$cache"/wine32-current

# The set-up switches while the run copies its template.
start &
starting=$!
sleep 0.05
setup
wait "$starting" || fail "the run did not start"
pinned=$(basename "$(readlink "$pin")")
"$pin"/bin/wine  # a program of the run, after the switch
expect_run "$pinned"
[ "$(readlink "$cache"/wine32-current)" = "$new" ] || fail "the set-up was not switched"

# Once the run has ended, the set-up it used goes; the next run takes the new one.
stop
setup
[ "$pinned" = "$new" ] || [ ! -e "$cache/$old" ] || fail "the unused set-up $old was kept"
: >"$WINE_RUN_LOG"
start
expect_run "$new"
echo "first run pinned $pinned; second run pinned $new"
