#!/usr/bin/env bash
# Runs a command against a real Secret Service without a desktop: a private D-Bus session with
# gnome-keyring's secrets component, its login keyring created and unlocked from stdin in a
# throw-away home, so the owner's own keyrings are never touched.
# Usage: tests/keychain/with-secret-service.sh <command> [arguments…]
set -euo pipefail
if [[ -z "${PARLANE_KEYRING_SESSION:-}" ]]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -m 0700 "$scratch/run"
  # Not exec'd: the trap removes the scratch folder once the session is over.
  PARLANE_KEYRING_SESSION=1 HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_RUNTIME_DIR="$scratch/run" dbus-run-session -- "$0" "$@"
  exit $?
fi
# Inside the session: start the daemon, which forks and takes its bus name a moment later. Until it
# has, a client would get a second daemon started by D-Bus activation, with a locked keyring.
printf 'parlane-tests' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    exec "$@"
  fi
  sleep 0.1
done
echo "with-secret-service.sh: gnome-keyring-daemon did not take org.freedesktop.secrets" >&2
exit 1
