#!/usr/bin/env bash
# Times an internet update of a 300-file mirror served by nginx on loopback against curl
# fetching the same files in one process, and an update that finds nothing new against curl
# fetching the list alone plus cksum of the bases folder (what finding nothing new needs).
# curl writes nothing to disk durably; the update does (a base survives a power cut once the
# run reports success), so curl followed by one flush of its folder is shown as well.
# Machines are shared and noisy, so the runs alternate and only medians and ratios count.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/setup.sh
BENCH_NAME=update_bench
source bench/common.sh

REPEATS=${REPEATS:-5}
SMALL_FILES=290 # 10-90 KB each
LARGE_FILES=10  # 1-4 MB each
RUN_TIMEOUT=60  # seconds for any single update or curl run

scratch=$(mktemp -d)
nginx_pid=
cleanup() {
  if [ -n "$nginx_pid" ]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "packages and build"
# A fresh build folder configures tests and benchmarks too, so their packages are needed.
ensure_packages "${VEXBASE_BUILD_PACKAGES[@]}" "${VEXBASE_TEST_PACKAGES[@]}" nginx-light curl >&2
build_measured build vexbase "$scratch/build.log"
[ -x build/vexbase ] || fail "no build/vexbase after the build"

# nginx's workers drop to an unprivileged user when started as root; they must reach www/.
chmod 755 "$scratch"

www=$scratch/www
bases=$scratch/bases
fetched=$scratch/curl
mkdir -p "$bases" "$fetched" "$scratch/home" "$scratch/config/vexbase" "$scratch/data"
mkdir -m 700 "$scratch/runtime"
# Measure a private copy: another build in the same tree may relink build/vexbase meanwhile.
vexbase=$scratch/bin/vexbase
install -D -m 755 build/vexbase "$vexbase"
"$vexbase" --help >/dev/null 2>&1 || fail "the copied vexbase does not start"

step "mirror: $((SMALL_FILES + LARGE_FILES)) files"
total_bytes=$(/usr/bin/python3 "$root/bench/make_mirror.py" "$www" "$SMALL_FILES" "$LARGE_FILES")
mapfile -t names < <(cd "$www" && ls -- *.vdb)
[ "${#names[@]}" -eq $((SMALL_FILES + LARGE_FILES)) ] || fail "mirror has ${#names[@]} files"

port=$(free_port)
url=http://127.0.0.1:$port
step "nginx on port $port"
cat >"$scratch/nginx.conf" <<EOF
worker_processes 2; daemon off; error_log $scratch/error.log; pid $scratch/nginx.pid;
events { worker_connections 4096; }
http { access_log off; sendfile on; tcp_nopush on;
       server { listen 127.0.0.1:$port; root $www; } }
EOF
# -e keeps nginx off the system log before it has read the config.
/usr/sbin/nginx -e "$scratch/error.log" -c "$scratch/nginx.conf" >"$scratch/nginx.out" 2>&1 &
nginx_pid=$!
for _ in $(seq 50); do
  curl -s --fail -o /dev/null --max-time 1 "$url/drweb32.lst" && break
  kill -0 "$nginx_pid" 2>/dev/null || break
  sleep 0.1
done
if ! curl -s --fail -o /dev/null --max-time 1 "$url/drweb32.lst"; then
  cat "$scratch/nginx.out" "$scratch/error.log" >&2 2>/dev/null || true
  fail "nginx did not serve the mirror"
fi

write_settings() {
  cat >"$scratch/config/vexbase/vexbase.ini" <<EOF
[main]
forcezipupdate_mod3=0
localpath=$bases/
avpath=$bases/
http_update_url_mod3=$url/
proxy=
disablenetcheck32=1
cheatgetvirrecforinetupdate_001=0
countnewbases_001=0
usesyslog=0
debugautoerrors=0
debugerrors=0
EOF
}

now() {
  local t=$EPOCHREALTIME
  printf '%s' "${t/,/.}" # some locales print a decimal comma
}
elapsed=
# timed COMMAND... : runs it, leaves its wall time in $elapsed, returns its exit code.
timed() {
  local start rc=0
  start=$(now)
  "$@" || rc=$?
  elapsed=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
  return "$rc"
}

# The program is started straight from this shell, as curl is: env(1) and timeout(1) would
# each add a program start (several milliseconds here) to the update's time alone. A watchdog
# beside it, in a process group of its own so that its sleep goes with it, ends a run that hangs.
run_vexbase() {
  (
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
      XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
    exec "$vexbase" -autohttp --headless >"$scratch/update.log" 2>"$scratch/update.err"
  ) &
  local pid=$! rc=0 watchdog
  set -m
  (sleep "$RUN_TIMEOUT" && echo "update_bench: the update still ran after ${RUN_TIMEOUT}s" >&2 && kill -KILL "$pid") &
  watchdog=$!
  set +m
  wait "$pid" || rc=$?
  kill -- -"$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  return "$rc"
}

show_update_log() {
  echo "--- update.log (last lines)" >&2
  tail -n 30 "$scratch/update.log" >&2 || true
  echo "--- stderr" >&2
  tail -n 10 "$scratch/update.err" >&2 || true
}

# same_as_mirror FOLDER: every mirror file is there with the same bytes.
same_as_mirror() {
  local name
  for name in "${names[@]}"; do
    cmp -s "$www/$name" "$1/$name" || {
      echo "differs or missing: $1/$name" >&2
      return 1
    }
  done
}

snapshot() { (cd "$bases" && find . -printf '%P %i %s %T@\n' | sort); }

curl_args=()
for name in "${names[@]}"; do
  curl_args+=(-o "$fetched/$name" "$url/$name")
done

full_times=() nochange_times=() curl_times=() durable_times=() check_times=()

# What an update that finds nothing new must do at the least: fetch the list, read the bases.
list_and_cksum() {
  curl -s --fail --max-time "$RUN_TIMEOUT" -o "$scratch/list.lst" "$url/drweb32.lst" &&
    cksum "$bases"/* >/dev/null
}

measure_update() {
  rm -rf "$bases" && mkdir "$bases"
  write_settings
  if ! timed run_vexbase; then
    show_update_log
    fail "full update exited with an error"
  fi
  full_times+=("$elapsed")
  same_as_mirror "$bases" || {
    show_update_log
    fail "full update left bases/ different from the mirror"
  }

  local before
  before=$(snapshot)
  if ! timed run_vexbase; then
    show_update_log
    fail "no-change update exited with an error"
  fi
  nochange_times+=("$elapsed")
  # Nothing new on the mirror: no file may be named in the log, none rewritten.
  if grep -q 'drw[0-9]*\.vdb' "$scratch/update.log" || [ "$before" != "$(snapshot)" ]; then
    show_update_log
    fail "no-change update fetched or touched base files"
  fi
  timed list_and_cksum || fail "curl of the list or cksum of the bases failed"
  check_times+=("$elapsed")
}

measure_curl() {
  rm -rf "$fetched" && mkdir "$fetched"
  if ! timed curl -s --fail --fail-early --max-time "$RUN_TIMEOUT" "${curl_args[@]}"; then
    fail "curl failed"
  fi
  curl_times+=("$elapsed")
  same_as_mirror "$fetched" || fail "curl's copy differs from the mirror"
  rm -rf "$fetched" && mkdir "$fetched"
  if ! timed curl_then_flush; then
    fail "curl or the flush of its folder failed"
  fi
  durable_times+=("$elapsed")
}

curl_then_flush() {
  curl -s --fail --fail-early --max-time "$RUN_TIMEOUT" "${curl_args[@]}" && sync -f "$fetched"
}

for ((rep = 1; rep <= REPEATS; rep++)); do
  step "round $rep/$REPEATS"
  # Swap the order each round so neither side always runs on a just-warmed server.
  if ((rep % 2)); then
    measure_update
    measure_curl
  else
    measure_curl
    measure_update
  fi
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
full=$(median "${full_times[@]}")
nochange=$(median "${nochange_times[@]}")
fetch=$(median "${curl_times[@]}")
durable=$(median "${durable_times[@]}")
check=$(median "${check_times[@]}")

awk -v bytes="$total_bytes" -v files="${#names[@]}" -v full="$full" -v fetch="$fetch" \
  -v nochange="$nochange" -v fulls="${full_times[*]}" -v fetches="${curl_times[*]}" \
  -v durable="$durable" -v durables="${durable_times[*]}" \
  -v nochanges="${nochange_times[*]}" -v check="$check" -v checks="${check_times[*]}" \
  -v reps="$REPEATS" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  mb = bytes / 1e6
  printf "\nmirror: %d files, %.1f MB, served by nginx on loopback; median of %d runs\n\n", files, mb, reps
  printf "%-26s %9s %9s   %s\n", "", "seconds", "MB/s", "all runs"
  printf "%-26s %9.3f %9.1f   %s\n", "vexbase full update", full, mb / full, fulls
  printf "%-26s %9.3f %9.1f   %s\n", "curl, one process", fetch, mb / fetch, fetches
  printf "%-26s %9.3f %9.1f   %s\n", "curl, then sync -f", durable, mb / durable, durables
  printf "%-26s %9.3f %9s   %s\n", "vexbase no-change update", nochange, "-", nochanges
  printf "%-26s %9.3f %9s   %s\n", "curl list + cksum bases", check, "-", checks
  printf "\nfull update / curl: %.2fx\n", full / fetch
  printf "full update / (curl, then sync -f): %.2fx\n", full / durable
  printf "no-change update / (curl list + cksum): %.2fx\n", nochange / check
  printf "machine load (1, 5, 15 min) at the end: %s\n", load
}'
