# What the benchmark scripts share; sourced after BENCH_NAME is set.
step() { printf '== %s\n' "$*" >&2; }
fail() {
  printf '%s: %s\n' "$BENCH_NAME" "$*" >&2
  exit 1
}

# build_measured DIR TARGET LOG: the whole build, or TARGET alone when something else (a test)
# does not compile, since only TARGET is measured.
build_measured() {
  configure_and_build "$1" >"$3" 2>&1 && return 0
  if cmake --build "$1" --target "$2" >>"$3" 2>&1; then
    echo "   (full build failed; built the $2 target alone)" >&2
  else
    tail -n 40 "$3" >&2
    fail "build failed"
  fi
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
