#!/usr/bin/env bash
# Load test of the built-in HTTP server against nginx on loopback: a 2 KB and a 5 MB file,
# one connection and 64 connections, wrk for 5 seconds each.
# Machines are shared and noisy, so the servers alternate and only medians and ratios count.
# ROUNDS, DURATION and BUILD_DIR (default: build) may be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
BENCH_NAME=server_bench
source bench/common.sh

ROUNDS=${ROUNDS:-3}
DURATION=${DURATION:-5s}
BUILD_DIR=${BUILD_DIR:-build}

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "packages and build"
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}" nginx-light wrk >&2
build_measured "$BUILD_DIR" serve_catalog "$scratch/build.log"
# Measure a private copy: another build in the same tree may relink it meanwhile.
serve=$scratch/bin/serve_catalog
install -D -m 755 "$BUILD_DIR/bench/serve_catalog" "$serve"

# nginx's workers drop to an unprivileged user when started as root; they must reach www/.
chmod 755 "$scratch"
www=$scratch/www
mkdir -p "$www"
head -c 2048 /dev/urandom >"$www/small.vdb"
head -c $((5 * 1024 * 1024)) /dev/urandom >"$www/large.vdb"
chmod 644 "$www"/*

# wait_until_serving NAME URL PID
wait_until_serving() {
  for _ in $(seq 50); do
    curl -s --fail -o /dev/null --max-time 1 "$2/small.vdb" && return 0
    kill -0 "$3" 2>/dev/null || break
    sleep 0.1
  done
  cat "$scratch"/*.out "$scratch/error.log" >&2 2>/dev/null || true
  fail "$1 did not serve the catalog"
}

nginx_port=$(free_port)
cat >"$scratch/nginx.conf" <<EOF
worker_processes 2; daemon off; error_log $scratch/error.log; pid $scratch/nginx.pid;
events { worker_connections 4096; }
http { access_log off; sendfile on; tcp_nopush on;
       server { listen 127.0.0.1:$nginx_port; root $www; } }
EOF
# -e keeps nginx off the system log before it has read the config.
/usr/sbin/nginx -e "$scratch/error.log" -c "$scratch/nginx.conf" >"$scratch/nginx.out" 2>&1 &
pids+=($!)
wait_until_serving nginx "http://127.0.0.1:$nginx_port" "${pids[-1]}"

ours_port=$(free_port)
"$serve" "$www" "$ours_port" >"$scratch/ours.out" 2>&1 &
pids+=($!)
wait_until_serving vexbase "http://127.0.0.1:$ours_port" "${pids[-1]}"
cmp -s <(curl -s "http://127.0.0.1:$ours_port/large.vdb") "$www/large.vdb" ||
  fail "our server's copy of large.vdb differs"

# run_wrk CONNECTIONS URL: prints "requests/s MB/s".
run_wrk() {
  local connections=$1 threads=2
  # wrk needs at least one connection per thread.
  ((connections < threads)) && threads=$connections
  wrk -t"$threads" -c"$connections" -d"$DURATION" "$2" | awk '
    /^Requests\/sec:/ { rps = $2 }
    /^Transfer\/sec:/ {
      v = $2; unit = v; sub(/[0-9.]+/, "", unit); sub(/[A-Za-z]+$/, "", v)
      f = unit == "GB" ? 1024 : unit == "MB" ? 1 : unit == "KB" ? 1 / 1024 : 1 / 1048576
      mbs = v * f
    }
    END { if (rps == "") exit 1; printf "%s %.2f\n", rps, mbs }'
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '\n%-18s %12s %10s %12s %10s %8s\n' "case" "ours req/s" "ours MB/s" "nginx req/s" \
  "nginx MB/s" "ratio"
for connections in 1 64; do
  for file in small.vdb large.vdb; do
    ours_rps=() ours_mbs=() nginx_rps=() nginx_mbs=()
    for ((round = 1; round <= ROUNDS; round++)); do
      step "c$connections $file round $round/$ROUNDS"
      # Swap the order each round so neither server always runs on a just-warmed machine.
      order=(ours nginx)
      ((round % 2)) || order=(nginx ours)
      for who in "${order[@]}"; do
        port=$ours_port
        [ "$who" = nginx ] && port=$nginx_port
        read -r rps mbs < <(run_wrk "$connections" "http://127.0.0.1:$port/$file") ||
          fail "wrk against $who failed"
        if [ "$who" = ours ]; then
          ours_rps+=("$rps") ours_mbs+=("$mbs")
        else
          nginx_rps+=("$rps") nginx_mbs+=("$mbs")
        fi
      done
    done
    awk -v name="c$connections $file" -v ors="$(median "${ours_rps[@]}")" \
      -v omb="$(median "${ours_mbs[@]}")" -v nrs="$(median "${nginx_rps[@]}")" \
      -v nmb="$(median "${nginx_mbs[@]}")" 'BEGIN {
      printf "%-18s %12.0f %10.1f %12.0f %10.1f %7.2fx\n", name, ors, omb, nrs, nmb, ors / nrs }'
  done
done
printf '\nmedian of %d rounds of %s each; ratio = ours / nginx in requests per second\n' \
  "$ROUNDS" "$DURATION"
