#!/usr/bin/env bash
# Runs Parlane against the local development server, for a first look:
#   - installs what is missing (Debian 12) and builds in release mode;
#   - starts parlane-devserver on a free loopback port with its demo data and prints its one-time
#     setup code;
#   - registers parlane: links for this run (a .desktop file with the application's icon in the
#     user's folders, made the default handler of parlane: links);
#   - starts parlane pointed at that server, in a throw-away data directory with secrets kept in
#     memory, and when the application exits stops the server, removes the .desktop file and its
#     icon, and gives parlane: links back to the handler they had before.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  echo "Parlane is a desktop application; run this command inside a graphical session." >&2
  exit 1
fi

./scripts/setup.sh

build=${PARLANE_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPARLANE_BUILD_TESTS=OFF -DPARLANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target parlane parlane-devserver

# shellcheck source=scripts/run-links.sh
source "$root/scripts/run-links.sh"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/parlane-run.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  run_links_remove
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Port 0: the server takes a free loopback port and prints its address.
"$root/$build/devserver/parlane-devserver" --port 0 >"$scratch/devserver.log" 2>&1 &
server_pid=$!
for _ in $(seq 1 100); do
  grep -q '^Setup code:' "$scratch/devserver.log" 2>/dev/null && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "parlane-devserver did not start:" >&2
    cat "$scratch/devserver.log" >&2
    exit 1
  fi
  sleep 0.1
done
url=$(sed -n 's/^Parlane devserver on //p' "$scratch/devserver.log")
code=$(sed -n 's/^Setup code: //p' "$scratch/devserver.log")
if [ -z "$url" ] || [ -z "$code" ]; then
  echo "parlane-devserver gave no address or setup code:" >&2
  cat "$scratch/devserver.log" >&2
  exit 1
fi

data="$scratch/data"
mkdir -m 700 "$data"
app="$root/$build/app/parlane"

# parlane: links open in this run's application (its launcher adds the link to these arguments).
run_links_install "$root/app/shell/parlane.svg" \
  env PARLANE_SERVER_URL="$url" "$app" -ParlaneDataDir "$data" -ParlaneInMemory

cat <<MESSAGE

  Development server: $url
  One-time setup code: $code

  In Parlane, open "Première connexion sur cet ordinateur, ou code de récupération",
  type the setup code above, then choose a passkey code to protect the new passkey.
  The data of this run is thrown away when Parlane exits.

MESSAGE

PARLANE_SERVER_URL="$url" "$app" -ParlaneDataDir "$data" -ParlaneInMemory
