#!/usr/bin/env bash
# Checks the run command's parlane: link registration: while the run lasts a link reaches the run's
# application, also through xdg-open's generic fallback; when the run ends the owner's data and
# configuration folders are byte for byte what they were, and the default handler of parlane: links
# is the one the owner had before. xdg-mime is replaced by a stand-in that edits mimeapps.list the way
# xdg-mime does, so the test needs no desktop; update-desktop-database and xdg-open are the real ones.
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

for tool in update-desktop-database xdg-open desktop-file-validate; do
  command -v "$tool" >/dev/null || {
    echo "run-links test: $tool is missing (desktop-file-utils, xdg-utils)" >&2
    exit 1
  }
done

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
# Stand-in for the application: writes the arguments it was given, one per line, beside itself.
cat >"$scratch/bin/fake-parlane" <<'FAKE'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$(dirname "$0")/opened"
FAKE
chmod +x "$scratch/bin/fake-parlane"
printf '<svg xmlns="http://www.w3.org/2000/svg"/>\n' >"$scratch/icon.svg"

# Every file and folder under the home's data and config folders, with modes and contents.
snapshot() {
  (
    cd "$home"
    { find data config -printf '%y %m %p\n' 2>/dev/null || true; } | sort
    { find data config -type f -exec sha256sum {} + 2>/dev/null || true; } | sort
  )
}

# Another application of the owner's that also handles parlane: links, in the desktop database.
install_other_app() {
  mkdir -p "$home/data/applications"
  cat >"$home/data/applications/other.desktop" <<'DESKTOP'
[Desktop Entry]
Type=Application
Name=Other
Exec=other %U
MimeType=x-scheme-handler/parlane;text/plain;
DESKTOP
  update-desktop-database "$home/data/applications"
}

# Runs one case in a fresh home: `before` is the mimeapps.list the owner has (absent when empty),
# `setup` prepares the rest of the home, `during` runs while the run is registered. Leaves the home
# in $home.
run_case() {
  local before=$1 setup=${2:-true} during=${3:-true}
  home="$scratch/$case_name"
  mkdir -p "$home"
  if [ -n "$before" ]; then
    mkdir -p "$home/config"
    printf '%s\n' "$before" >"$home/config/mimeapps.list"
  fi
  eval "$setup"
  snapshot >"$home.before"
  (
    export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
    export PATH="$scratch/bin:$PATH"
    # shellcheck source=/dev/null
    source "$links_script"
    run_links_install "$scratch/icon.svg" "$scratch/bin/fake-parlane" -ParlaneDataDir "$scratch/a data dir"
    desktop="$home/data/applications/parlane-run.desktop"
    [ -f "$desktop" ] || echo "no desktop entry while running" >"$home.problem"
    desktop-file-validate "$desktop" >>"$home.problem" 2>&1 || true
    icon=$(sed -n 's/^Icon=//p' "$desktop" 2>/dev/null)
    [ -n "$icon" ] && [ -f "$icon" ] || echo "the entry's Icon= names no installed file: '$icon'" >>"$home.problem"
    [ "$(xdg-mime query default x-scheme-handler/parlane)" = parlane-run.desktop ] ||
      echo "the run is not the handler while running" >>"$home.problem"
    eval "$during"
    run_links_remove
    [ -z "$(find /tmp -maxdepth 1 -name "parlane-link.*" -user "$(id -u)" -newer "$home.before" 2>/dev/null)" ] ||
      echo "the launcher's folder was left in /tmp" >>"$home.problem"
  )
  if [ -s "$home.problem" ]; then
    fail "$(cat "$home.problem")"
  fi
}

# Fails unless the home's folders are byte for byte what they were before the run.
expect_unchanged() {
  if ! diff <(cat "$home.before") <(snapshot) >"$home.diff"; then
    fail "the run left the folders changed: $(cat "$home.diff")"
  fi
}

handler() {
  HOME="$home" XDG_CONFIG_HOME="$home/config" "$scratch/bin/xdg-mime" query default x-scheme-handler/parlane
}

owner_list='[Default Applications]
text/html=firefox.desktop
x-scheme-handler/parlane=parlane.desktop

[Added Associations]
x-scheme-handler/parlane=parlane.desktop;
text/html=firefox.desktop;'

case_name="empty-home"
run_case ""
expect_unchanged

case_name="previous-handler-restored"
run_case "$owner_list"
expect_unchanged
[ "$(handler)" = parlane.desktop ] || fail "handler is '$(handler)', not parlane.desktop"

case_name="desktop-database-present-before"
run_case "$owner_list" install_other_app
expect_unchanged

case_name="owner-changed-it-during-the-run"
run_case "$owner_list" true 'xdg-mime default other.desktop x-scheme-handler/parlane'
[ "$(handler)" = other.desktop ] || fail "the owner's new choice was overwritten: '$(handler)'"
grep -q 'parlane-run' "$home/config/mimeapps.list" && fail "the run's entry is left: $(cat "$home/config/mimeapps.list")"
grep -q '^text/html=firefox.desktop$' "$home/config/mimeapps.list" || fail "another type's handler was lost"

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

# xdg-open without a known desktop splits Exec= on blanks and runs its first word as it stands; the
# link and every argument must still reach the application whole.
case_name="opened-by-xdg-open-generic"
rm -f "$scratch/bin/opened"
# It looks for a handler only when it believes a display is there (it never connects to it).
run_case "" true 'env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY DISPLAY=:0 XDG_CURRENT_DESKTOP=X-Generic \
  xdg-open "parlane://c/conv_abc" >/dev/null 2>"$home.open-errors" || cat "$home.open-errors" >>"$home.problem"'
expect_unchanged
expected="-ParlaneDataDir
$scratch/a data dir
parlane://c/conv_abc"
[ "$(cat "$scratch/bin/opened" 2>/dev/null)" = "$expected" ] ||
  fail "the application got '$(cat "$scratch/bin/opened" 2>/dev/null)' instead of the run's arguments and the link"

case_name="without-xdg-mime"
home="$scratch/$case_name"
mkdir -p "$home/data"
snapshot >"$home.before"
mkdir -p "$scratch/bin-no-mime"
for tool in bash env mkdir cp cat cmp mktemp dirname chmod rm rmdir awk sort cut grep update-desktop-database; do
  ln -sf "$(command -v "$tool")" "$scratch/bin-no-mime/$tool"
done
(
  export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" PATH="$scratch/bin-no-mime"
  hash -r
  # shellcheck source=/dev/null
  source "$links_script"
  run_links_install "$scratch/icon.svg" "$scratch/bin/fake-parlane"
  run_links_remove
)
expect_unchanged
[ ! -e "$home/config/mimeapps.list" ] || fail "mimeapps.list written without xdg-mime"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "run-links: all cases passed"
