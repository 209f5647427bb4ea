#!/usr/bin/env bash
# Checks that the run command's parlane: link registration is undone when the run ends: the desktop
# entry and its icon go, and the default handler of parlane: links is the one the owner had before.
# xdg-mime is replaced by a stand-in that edits mimeapps.list the way xdg-mime does, so the test
# needs neither a desktop nor xdg-utils.
#   run_links_test.sh <path to scripts/run-links.sh>
set -euo pipefail
links_script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL [$case_name]: $*" >&2
  failures=$((failures + 1))
}

mkdir -p "$scratch/bin"
cat >"$scratch/bin/xdg-mime" <<'FAKE'
#!/usr/bin/env bash
# Stand-in for xdg-mime: "query default TYPE" and "default ID TYPE" on the user's mimeapps.list.
list="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
if [ "$1" = query ] && [ "$2" = default ]; then
  [ -f "$list" ] || exit 0
  awk -v key="$3" '
    /^\[/ { section = $0; next }
    section == "[Default Applications]" && index($0, key "=") == 1 {
      value = substr($0, length(key) + 2); sub(/;.*/, "", value); print value; exit
    }' "$list"
elif [ "$1" = default ]; then
  mkdir -p "$(dirname "$list")"
  touch "$list"
  awk -v key="$3" -v id="$2" '
    /^\[/ {
      if (inside && !done) { print key "=" id; done = 1 }
      inside = ($0 == "[Default Applications]"); if (inside) found = 1
      print; next
    }
    inside && index($0, key "=") == 1 { if (!done) { print key "=" id; done = 1 }; next }
    { print }
    END { if (!done) { if (!found) print "[Default Applications]"; print key "=" id } }' "$list" >"$list.new"
  mv "$list.new" "$list"
else
  exit 1
fi
FAKE
chmod +x "$scratch/bin/xdg-mime"
printf '<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$scratch/icon.svg"

# Runs one case in a fresh home: `before` is the mimeapps.list the owner has (absent when empty),
# `during` runs while the run is registered. Leaves the home in $home.
run_case() {
  local before=$1 during=${2:-true}
  home="$scratch/$case_name"
  mkdir -p "$home/config" "$home/data"
  if [ -n "$before" ]; then
    printf '%s\n' "$before" >"$home/config/mimeapps.list"
  fi
  (
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    export PATH="$scratch/bin:$PATH"
    # shellcheck source=/dev/null
    source "$links_script"
    run_links_install "parlane %U" "$scratch/icon.svg"
    desktop="$home/data/applications/parlane-run.desktop"
    [ -f "$desktop" ] || echo "no desktop entry while running" >"$home/problem"
    icon=$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null)
    [ -n "$icon" ] && [ -f "$icon" ] || echo "the entry's Icon= names no installed file: '$icon'" >>"$home/problem"
    [ "$(xdg-mime query default x-scheme-handler/parlane)" = parlane-run.desktop ] ||
      echo "the run is not the handler while running" >>"$home/problem"
    eval "$during"
    run_links_remove
  )
  if [ -f "$home/problem" ]; then
    fail "$(cat "$home/problem")"
  fi
  if [ -n "$(find "$home/data" -type f)" ]; then
    fail "files left behind: $(find "$home/data" -type f)"
  fi
}

handler() {
  HOME="$home" XDG_CONFIG_HOME="$home/config" "$scratch/bin/xdg-mime" query default x-scheme-handler/parlane
}

case_name="no-previous-handler"
run_case ""
if grep -q parlane "$home/config/mimeapps.list" 2>/dev/null; then
  fail "mimeapps.list still names parlane: $(cat "$home/config/mimeapps.list")"
fi

case_name="previous-handler-restored"
owner_list='[Default Applications]
text/html=firefox.desktop
x-scheme-handler/parlane=parlane.desktop

[Added Associations]
x-scheme-handler/parlane=parlane.desktop;
text/html=firefox.desktop;'
run_case "$owner_list"
[ "$(handler)" = parlane.desktop ] || fail "handler is '$(handler)', not parlane.desktop"
grep -q 'parlane-run' "$home/config/mimeapps.list" && fail "the run's entry is left: $(cat "$home/config/mimeapps.list")"
grep -q '^text/html=firefox.desktop$' "$home/config/mimeapps.list" || fail "another type's handler was lost"

case_name="owner-changed-it-during-the-run"
run_case "$owner_list" 'xdg-mime default other.desktop x-scheme-handler/parlane'
[ "$(handler)" = other.desktop ] || fail "the owner's new choice was overwritten: '$(handler)'"

case_name="left-by-a-killed-run"
run_case '[Default Applications]
x-scheme-handler/parlane=parlane-run.desktop'
if grep -q parlane "$home/config/mimeapps.list"; then
  fail "an earlier run's entry was put back: $(cat "$home/config/mimeapps.list")"
fi

case_name="shared-association-line"
run_case '[Added Associations]
x-scheme-handler/parlane=parlane.desktop;parlane-run.desktop;'
grep -qx 'x-scheme-handler/parlane=parlane.desktop;' "$home/config/mimeapps.list" ||
  fail "the other handler of a shared line was lost: $(cat "$home/config/mimeapps.list")"

case_name="without-xdg-mime"
home="$scratch/$case_name"
mkdir -p "$home/data"
(
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" PATH=/usr/bin:/bin
  hash -r
  command -v xdg-mime >/dev/null && exit 0 # the host's own xdg-mime: not this case
  # shellcheck source=/dev/null
  source "$links_script"
  run_links_install "parlane %U" "$scratch/icon.svg"
  run_links_remove
)
[ -z "$(find "$home/data" -type f)" ] || fail "files left behind: $(find "$home/data" -type f)"
[ ! -e "$home/config/mimeapps.list" ] || fail "mimeapps.list written without xdg-mime"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "run-links: all cases passed"
