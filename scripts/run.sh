#!/usr/bin/env bash
# Runs Parlane against the local development server, for a first look:
#   - installs what is missing (Debian 12) and builds in release mode;
#   - starts parlane-devserver on a free loopback port with its demo data and prints its one-time
#     setup code;
#   - registers parlane: links for this run (a .desktop file in the user's applications folder);
#   - starts parlane pointed at that server, in a throw-away data directory with secrets kept in
#     memory, and stops the server (and removes the .desktop file) when the application exits.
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

scratch=$(mktemp -d "${TMPDIR:-/tmp}/parlane-run.XXXXXX")
desktop_dir="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
desktop_file="$desktop_dir/parlane-run.desktop"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -f "$desktop_file"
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

# parlane: links open in this run's application (Exec takes the link as %U).
mkdir -p "$desktop_dir"
cat >"$desktop_file" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Parlane
Comment=Parlane (development server)
Exec=env PARLANE_SERVER_URL=$url "$app" -ParlaneDataDir "$data" -ParlaneInMemory %U
Terminal=false
Categories=Network;Chat;
MimeType=x-scheme-handler/parlane;
DESKTOP
if command -v update-desktop-database >/dev/null; then
  update-desktop-database "$desktop_dir" >/dev/null 2>&1 || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default parlane-run.desktop x-scheme-handler/parlane >/dev/null 2>&1 || true
fi

cat <<MESSAGE

  Development server: $url
  One-time setup code: $code

  In Parlane, open "Première connexion sur cet ordinateur, ou code de récupération",
  type the setup code above, then choose a passkey code to protect the new passkey.
  The data of this run is thrown away when Parlane exits.

MESSAGE

PARLANE_SERVER_URL="$url" "$app" -ParlaneDataDir "$data" -ParlaneInMemory
