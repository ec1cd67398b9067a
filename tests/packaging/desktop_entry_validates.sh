#!/bin/bash
# desktop-file-validate accepts the entry with neither an error nor a warning (it prints both,
# but only errors change its exit status).
# Usage: desktop_entry_validates.sh DESKTOP_FILE
set -u
entry=$1
if ! command -v desktop-file-validate >/dev/null; then
  echo "не найдена программа desktop-file-validate, нужная для проверки $entry" >&2
  exit 1
fi
if ! output=$(desktop-file-validate "$entry" 2>&1) || [[ -n $output ]]; then
  echo "desktop-file-validate сообщает о проблемах в $entry: $output" >&2
  exit 1
fi
