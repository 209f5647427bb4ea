#!/usr/bin/env bash
# Runs a command against a private X server with the XTest extension: Xvfb chooses a free display
# itself (-displayfd), so no other X server (the desktop's, CI's own, another test's) can be taken for
# it, and the command learns it is the one it asked for through PARLANE_X11_TESTS=xvfb.
# Usage: tests/hotkey/with-xvfb.sh <command> [arguments…]
set -euo pipefail
scratch=$(mktemp -d)
# -noreset: by default the server starts over whenever its last client leaves, and refuses the next
# test's connection while it does.
Xvfb -displayfd 3 -screen 0 1024x768x24 +extension XTEST -nolisten tcp -noreset 3>"$scratch/display" \
  2>"$scratch/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$scratch"' EXIT
# Xvfb writes the display's number, then a newline, once it accepts clients.
for _ in $(seq 400); do
  if [[ $(wc -l <"$scratch/display") -ge 1 ]]; then
    DISPLAY=":$(head -n 1 "$scratch/display")" PARLANE_X11_TESTS=xvfb "$@"
    exit $?
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    break
  fi
  sleep 0.05
done
echo "with-xvfb.sh: Xvfb did not start:" >&2
cat "$scratch/log" >&2
exit 1
