#!/usr/bin/env bash
# Builds korvex, starts the speech server on the demo configuration (demo/:
# korvex.conf and the mode files in demo/Data), lists the voices it offers
# through the client library (kvxstat, wavegen -list), and stops the server
# again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target korvex_server wavegen kvxstat

port=6666  # the server's default port, which demo/kvxapi.conf names too
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "demo: port $port is already in use; stop whatever listens there first" >&2
  exit 1
fi

export KORVEX_CONF_DIR="$root/demo"
log=$(mktemp)
(cd demo && exec "$root/build/server/korvex" -i -p "$port") >"$log" 2>&1 &
server=$!
stop_server() {
  if kill -0 "$server" 2>/dev/null; then
    kill -TERM "$server"
    wait "$server" || true
  fi
  rm -f "$log"
}
trap stop_server EXIT

for _ in $(seq 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "demo: the server did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done

echo "korvex listening on port $port with the modes of demo/Data"
echo "server status (kvxstat):"
"$root/build/tools/kvxstat/kvxstat" 127.0.0.1
echo "its voices (wavegen -list):"
"$root/build/tools/wavegen/wavegen" -list
echo "stopping the server (soft exit)"
