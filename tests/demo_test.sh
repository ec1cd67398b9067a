#!/usr/bin/env bash
# The demonstration a new user starts first: it ends well, fits a screen, every installed
# file matches the mirror's list, nothing of our own set-up warns, and the serving copy of
# the program is told to end (the demo waits for it).
# Usage: demo_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir=$1
program=$2
output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$source_dir/scripts/demo.sh" "$program" > "$output" 2>&1 || { cat "$output"; echo "the demo failed" >&2; exit 1; }
cat "$output"
fail() { echo "$1" >&2; exit 1; }
[ "$(wc -l < "$output")" -le 40 ] || fail "more than a screenful"
[ "$(grep -c 'matches the list$' "$output")" -eq 4 ] || fail "not every file matches the mirror's list"
grep -q 'The server sent 5 files, 51308 bytes' "$output" || fail "the serving side is not told"
grep -q '(exit code 0)' "$output" || fail "the client's exit code is not told"
! grep -qi 'warning\|QStandardPaths\|Запрос:' "$output" || fail "warnings or request dumps in the output"
logs=$(sed -n 's/^== Full logs: \(.*\) and \(.*\)$/\1 \2/p' "$output")
for log in $logs; do [ -s "$log" ] || fail "the log $log named is not there"; done
server_log=${logs#* }
grep -q 'Получен сигнал завершения' "$server_log" || fail "the serving copy was not told to end"
rm -rf "${server_log%%/server/*}"
