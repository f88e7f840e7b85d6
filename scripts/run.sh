#!/usr/bin/env bash
# Starts the player from its runnable tree (build/dist). While it runs, the vendor web server's
# folder (server/) is served on 127.0.0.1:8790 (QUENVOX_VENDOR_PORT) unless something already
# listens there; the server started here is ended when the player exits.
set -euo pipefail
dist=${1:-build/dist}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
port=${QUENVOX_VENDOR_PORT:-8790}
# Debian's interpreter, run directly: a wrapper (pyenv shim) would leave $! naming the wrapper.
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3)

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

server_pid=
stop_server() {
  if [[ -n $server_pid ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if listening "$port"; then
  echo "run.sh: something already listens on 127.0.0.1:$port; using it as the vendor web server" >&2
else
  "$python" "$here/serve-vendor.py" --port "$port" --root "$here/../server" --parent-pid $$ >/dev/null &
  server_pid=$!
  for _ in $(seq 50); do  # up to 5 s for the server to listen
    listening "$port" && break
    kill -0 "$server_pid" 2>/dev/null || { echo "run.sh: the vendor web server did not start" >&2; server_pid=; break; }
    sleep 0.1
  done
fi

status=0
"$dist/quenvox" || status=$?
exit "$status"
