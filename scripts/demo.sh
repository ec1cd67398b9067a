#!/usr/bin/env bash
# The main job, shown without a display: one copy of the program serves the sample mirror
# (data/demo-mirror) with its built-in HTTP server on a loopback port, and a second copy,
# as another user would, updates an empty bases folder from it. The second copy's log is
# printed. Usage: scripts/demo.sh [PROGRAM]  (default build/vexbase)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/vexbase}")
scratch=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
catalog="$scratch/catalog"
cp -r data/demo-mirror "$catalog"
mkdir -p "$scratch/server/config/vexbase" "$scratch/client/config/vexbase" "$scratch/bases"

cat > "$scratch/server/config/vexbase/vexbase.ini" <<INI
[main]
uselocalhttpserver=1
localhttpport=$port
localhttpdirpath=$catalog/
usesyslog=0
INI
cat > "$scratch/client/config/vexbase/vexbase.ini" <<INI
[main]
forcezipupdate_mod3=0
localpath=$scratch/bases/
avpath=$scratch/bases/
http_update_url_mod3=http://127.0.0.1:$port/
proxy=
usesyslog=0
loglevel=0
INI

as_user() { # HOME of one of the two users, no display
  local home=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_RUNTIME_DIR="$home" "$@"
}

echo "== The server: $program serves $catalog on http://127.0.0.1:$port/"
as_user "$scratch/server" "$program" --headless > "$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/drweb32.lst" && break
  sleep 0.1
done

echo "== The client: $program -autohttp updates $scratch/bases"
status=0
as_user "$scratch/client" "$program" -autohttp || status=$?
echo "== Bases folder after the update:"
ls -l "$scratch/bases"
exit "$status"
