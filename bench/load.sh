#!/usr/bin/env bash
# Requests per second of Zorvik beside the servers one would use instead
# (nginx, lighttpd, python3 -m http.server) and beside bench/floor_server, the
# ceiling for a one-thread, one-request-per-connection server; then Zorvik's
# start-up time, peak memory and the cost of its per-connection time-out
# calls. Run on demand, as root where packages are missing:
#   bash bench/load.sh
# BENCH_SECONDS (default 3) is the length of each wrk run, BENCH_ROUNDS
# (default 3) how often each is repeated; the table shows the best round.
# BENCH_SERVER_CPU and BENCH_CLIENT_CPU (default both 0) pin the server and wrk.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. scripts/install-missing.sh
export PATH=$PATH:/usr/sbin:/sbin

seconds=${BENCH_SECONDS:-3}
rounds=${BENCH_ROUNDS:-3}
server_cpu=${BENCH_SERVER_CPU:-0}
client_cpu=${BENCH_CLIENT_CPU:-$server_cpu}
webroot=$root/dist
small=/index.html
script=/assets/index-BriLZoa8.js

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v g++ >/dev/null || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
command -v python3 >/dev/null || missing+=(python3)
command -v wrk >/dev/null || missing+=(wrk)
command -v nginx >/dev/null || missing+=(nginx)
command -v lighttpd >/dev/null || missing+=(lighttpd)
install_missing "${missing[@]}"

cmake --preset native >/dev/null
cmake --build --preset native
zorvik=$root/build/native/Zorvik
floor=$root/build/native/bench/floor_server
probe() { python3 "$root/bench/probe.py" "$@"; }

tmp=$(mktemp -d)
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$tmp"' EXIT

# With both on one CPU the rate follows what a request costs the server, the
# kernel and wrk together, and the floor is a true ceiling. On two CPUs
# neither side is kept busy (a blocking server sleeps in recv until wrk's
# request arrives): the rate then follows the cost of waking the other CPU,
# and an event loop such as nginx's, which sleeps less often, passes the floor.
pin_server=()
pin_client=()
if command -v taskset >/dev/null; then
  pin_server=(taskset -c "$server_cpu")
  pin_client=(taskset -c "$client_cpu")
fi

config() {  # template -> config file in $tmp for this port
  sed -e "s|@PORT@|$2|g" -e "s|@ROOT@|$webroot|g" -e "s|@TMP@|$tmp|g" "$root/bench/$1" >"$tmp/$1"
}

start_server() {  # name port
  case $1 in
    zorvik) "${pin_server[@]}" "$zorvik" -n "$2" "$webroot" >/dev/null & ;;
    floor) "${pin_server[@]}" "$floor" "$2" "$webroot" >/dev/null & ;;
    nginx)
      config nginx.conf "$2"
      "${pin_server[@]}" nginx -p "$tmp" -e "$tmp/nginx-error.log" -c "$tmp/nginx.conf" &
      ;;
    lighttpd)
      config lighttpd.conf "$2"
      "${pin_server[@]}" lighttpd -D -f "$tmp/lighttpd.conf" &
      ;;
    python) "${pin_server[@]}" python3 -m http.server --bind 127.0.0.1 --directory "$webroot" "$2" \
      >/dev/null 2>&1 & ;;
  esac
  server_pid=$!
  probe wait "$2" || { echo "$1 did not start listening on port $2" >&2; exit 1; }
}

rate() {  # port path -> requests per second; wrk's error counts go to stderr
  local out
  out=$("${pin_client[@]}" wrk -t1 -c4 -d"${seconds}s" -H 'Connection: close' "http://127.0.0.1:$1$2") &&
    grep -q '^Requests/sec:' <<<"$out" || { echo "wrk failed on port $1 $2: $out" >&2; return 1; }
  grep -E 'Socket errors|Non-2xx' <<<"$out" | sed "s|^ *|  $2: |" >&2 || true
  awk '/^Requests\/sec:/ {print $2}' <<<"$out"
}

results=$tmp/results
for round in $(seq "$rounds"); do
  for name in floor zorvik nginx lighttpd python; do
    port=$(probe freeport)
    start_server "$name" "$port"
    for path in "$small" "$script"; do
      probe check "$port" "$path" "$webroot$path"
      requests=$(rate "$port" "$path")
      echo "$name $path $requests" >>"$results"
    done
    stop_server
  done
  echo "round $round of $rounds done" >&2
done

echo
echo "wrk -t1 -c4 -d${seconds}s -H 'Connection: close'; server on CPU $server_cpu, wrk on CPU $client_cpu;"
echo "requests/s, best of $rounds rounds:"
probe table "$results"
echo
probe startup "$zorvik" "$webroot" 20
probe rss "$zorvik" "$webroot" "$script" 1000
echo
"$root/build/native/bench/socket_timeout_bench" --benchmark_min_time=0.2 --benchmark_color=false
