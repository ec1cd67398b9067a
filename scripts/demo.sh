#!/usr/bin/env bash
# The main job in one screen, without a display: one copy of the program serves the sample
# mirror (data/demo-mirror) with its own HTTP server on a loopback port; a second copy, as
# another user would, updates an empty bases folder from it. Prints who serves what, the
# client's run, the installed files checked against the mirror's list, and where the full
# logs are. Usage: scripts/demo.sh [PROGRAM]  (default build/vexbase)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/vexbase}")
demo=$(mktemp -d "${TMPDIR:-/tmp}/vexbase-demo.XXXXXX")
server_pid=
stop_server() {
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  server_pid=
}
trap stop_server EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
catalog=$demo/catalog
bases=$demo/bases
cp -r data/demo-mirror "$catalog"
mkdir -p "$bases"
# Each copy runs as a user of its own: settings, data and a private runtime folder.
for user in server client; do
  mkdir -p "$demo/$user/config/vexbase" "$demo/$user/data"
  mkdir -p -m 0700 "$demo/$user/runtime"
done
cat > "$demo/server/config/vexbase/vexbase.ini" <<INI
[main]
uselocalhttpserver=1
localhttpport=$port
localhttpdirpath=$catalog/
canloghttp=1
INI
cat > "$demo/client/config/vexbase/vexbase.ini" <<INI
[main]
forcezipupdate_mod3=0
localpath=$bases/
avpath=$bases/
http_update_url_mod3=http://127.0.0.1:$port/
proxy=
INI

# Runs a command as one of the two users, without a display, in place of the calling (sub)shell:
# started with "&", its process is the program itself, which the signal at the end must reach.
as_user() {
  local user=$1; shift
  exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$demo/$user" XDG_CONFIG_HOME="$demo/$user/config" \
    XDG_DATA_HOME="$demo/$user/data" XDG_RUNTIME_DIR="$demo/$user/runtime" "$@"
}
indent() { sed 's/^/   /'; }

echo "== Server: \"vexbase --headless\" serves the $(ls "$catalog" | wc -l) files of the sample mirror"
echo "   ($catalog) at http://127.0.0.1:$port/"
as_user server "$program" --headless > "$demo/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/is-the-server-up" && break
  sleep 0.1
done

echo "== Client: \"vexbase -autohttp\" updates the empty folder $bases from it"
status=0
(as_user client "$program" -autohttp) > "$demo/client.out" 2>&1 || status=$?
indent < "$demo/client.out"
echo "   (exit code $status)"
stop_server

server_log=$demo/server/config/vexbase/vexbase.log
served=$(awk '/^Отвечаем на запрос .*: код 200, размер / { files++; split($0, after, "размер "); bytes += after[2] + 0 }
               END { printf "%d files, %d bytes", files, bytes }' "$server_log")
echo "== The server sent $served; the installed files, checked against the mirror's list:"
python3 - "$catalog/drweb32.lst" "$bases" <<'PY' | indent
import os, sys, zlib
listed = {}
for line in open(sys.argv[1], encoding="cp1251"):
    line = line.strip()
    if line.startswith(("+", "-")) and "," in line:
        name, crc = line[1:].split(",", 1)
        listed[name.strip().lower()] = int(crc, 16)
for name, crc in sorted(listed.items()):
    path = os.path.join(sys.argv[2], name)
    if not os.path.exists(path):
        print(f"{name:<14} missing")
        continue
    data = open(path, "rb").read()
    actual = zlib.crc32(data)
    verdict = "matches the list" if actual == crc else f"DIFFERS from the list's {crc:08X}"
    print(f"{name:<14} {len(data):>6} bytes  CRC-32 {actual:08X}  {verdict}")
PY
echo "== Full logs: $demo/client/config/vexbase/vexbase.log and $server_log"
echo "== Next: ./run.sh opens the window on a desktop; \"$program --headless\" runs the agent without one (--help lists the switches)."
exit "$status"
