#!/bin/bash
# The manual page formats without a warning from groff or man, and its NAME line parses
# (apropos and mandb read it through lexgrog). The page quotes the program's Russian messages, so
# it is read as UTF-8 (preconv, -k) and formatted for a UTF-8 terminal, as man and lintian do.
# Usage: man_page_renders_cleanly.sh MAN_PAGE
set -u
page=$1
status=0

warnings_of() {
  local output
  if ! output=$("$@" 2>&1 >/dev/null) || [[ -n $output ]]; then
    echo "«$*» сообщает о проблемах в $page:${output:+ }$output" >&2
    status=1
  fi
}

for tool in groff man lexgrog; do
  if ! command -v "$tool" >/dev/null; then
    echo "не найдена программа $tool, нужная для проверки $page" >&2
    exit 1
  fi
done
warnings_of groff -k -Tutf8 -man -ww -z "$page"
LC_ALL=C.UTF-8 MANPAGER=cat MANWIDTH=80 warnings_of man --warnings -E UTF-8 -l "$page"
if ! lexgrog "$page" >/dev/null; then
  echo "lexgrog не разобрал строку NAME в $page" >&2
  status=1
fi
exit $status
