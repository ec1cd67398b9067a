#!/usr/bin/env bash
# Memory of the headless agent with its HTTP server on: resident size at rest, then while
# CLIENTS idle connections (default 1000) are held open on loopback, then after they close.
# BUILD_DIR (default: build) may be set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
BENCH_NAME=agent_memory
source bench/common.sh

CLIENTS=${CLIENTS:-1000}
BUILD_DIR=${BUILD_DIR:-build}
SETTLE_SECONDS=2

scratch=$(mktemp -d)
agent_pid=
cleanup() {
  if [ -n "$agent_pid" ]; then
    kill "$agent_pid" 2>/dev/null || true
    wait "$agent_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "packages and build"
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" python3 curl >&2
build_measured "$BUILD_DIR" vexbase "$scratch/build.log"

ulimit -n "$((CLIENTS + 256))" 2>/dev/null || fail "cannot allow $((CLIENTS + 256)) open files (ulimit -n)"
port=$(free_port)
mkdir -p "$scratch/config/vexbase" "$scratch/home" "$scratch/data" "$scratch/bases" "$scratch/catalog"
mkdir -m 700 "$scratch/runtime"
printf 'base\n' >"$scratch/bases/drw50001.vdb"
cat >"$scratch/config/vexbase/vexbase.ini" <<EOF
[main]
uselocalhttpserver=1
localhttpport=$port
localhttpdirpath=$scratch/catalog/
localpath=$scratch/bases/
avpath=$scratch/bases/
usesyslog=0
EOF

step "headless agent on port $port"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" \
  "$BUILD_DIR/vexbase" --headless >"$scratch/agent.log" 2>&1 &
agent_pid=$!
for _ in $(seq 100); do
  curl -s --fail -o /dev/null --max-time 1 "http://127.0.0.1:$port/drweb32.lst" && break
  kill -0 "$agent_pid" 2>/dev/null || break
  sleep 0.1
done
curl -s --fail -o /dev/null --max-time 1 "http://127.0.0.1:$port/drweb32.lst" || {
  cat "$scratch/agent.log" >&2
  fail "the agent did not serve its catalog"
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$agent_pid/status"; }

sleep "$SETTLE_SECONDS"
idle=$(rss_kb)
step "$CLIENTS idle connections"
# Holds the connections open without a request, reads the agent's size, then closes them.
held=$(/usr/bin/python3 - "$port" "$CLIENTS" "$agent_pid" "$SETTLE_SECONDS" <<'EOF'
import socket, sys, time
port, clients, pid, settle = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(clients)]
time.sleep(settle)
with open(f"/proc/{pid}/status") as status:
    rss = next(line.split()[1] for line in status if line.startswith("VmRSS:"))
alive = sum(1 for s in held if s.fileno() >= 0)
for s in held:
    s.close()
print(rss, alive)
EOF
)
read -r with_clients alive <<<"$held"
sleep "$SETTLE_SECONDS"
after=$(rss_kb)
kill -0 "$agent_pid" 2>/dev/null || fail "the agent ended while the clients were connected"

awk -v idle="$idle" -v held="$with_clients" -v after="$after" -v clients="$alive" 'BEGIN {
  printf "\nheadless agent with its server, resident size (VmRSS)\n\n"
  printf "%-34s %8.1f MB\n", "at rest", idle / 1024
  printf "%-34s %8.1f MB\n", sprintf("with %d idle connections", clients), held / 1024
  printf "%-34s %8.1f MB\n", "after they closed", after / 1024
}'
