# Sourced by run.sh: makes this run's application the handler of parlane: links, with a desktop
# entry and the application's icon, and undoes all of it when the run ends. Apart from run.sh so that
# tests can check the undoing without a display or a build.
#
#   run_links_install EXEC ICON  writes the desktop entry (Exec=EXEC) and installs ICON beside it,
#                                then makes the entry the default handler of parlane: links,
#                                remembering the handler it replaces
#   run_links_remove             puts that handler back (unless the owner chose another one during
#                                the run), takes this run's entry out of mimeapps.list, and removes
#                                the desktop entry and the icon
#
# Both read XDG_DATA_HOME and XDG_CONFIG_HOME (or their defaults under HOME), as xdg-mime does.

run_links_id=parlane-run.desktop
run_links_scheme=x-scheme-handler/parlane
run_links_desktop_file=""
run_links_icon_file=""
run_links_registered=""
run_links_previous=""

run_links_install() {
  local exec_line=$1 icon_source=$2
  local data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
  local desktop_dir="$data_home/applications"
  run_links_desktop_file="$desktop_dir/$run_links_id"
  run_links_icon_file="$data_home/icons/hicolor/scalable/apps/parlane-run.svg"
  mkdir -p "$desktop_dir" "$(dirname "$run_links_icon_file")"
  cp "$icon_source" "$run_links_icon_file"
  cat >"$run_links_desktop_file" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Parlane
Comment=Parlane (development server)
Exec=$exec_line
Icon=$run_links_icon_file
StartupWMClass=Parlane
Terminal=false
Categories=Network;Chat;
MimeType=$run_links_scheme;
DESKTOP
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database "$desktop_dir" >/dev/null 2>&1 || true
  fi
  if command -v xdg-mime >/dev/null; then
    run_links_previous=$(xdg-mime query default "$run_links_scheme" 2>/dev/null || true)
    # An earlier run that was killed before it could clean up left itself as the handler.
    if [ "$run_links_previous" = "$run_links_id" ]; then
      run_links_previous=""
    fi
    if xdg-mime default "$run_links_id" "$run_links_scheme" >/dev/null 2>&1; then
      run_links_registered=1
    fi
  fi
}

# Removes this run's entry from the parlane: lines of a mimeapps.list, in every section; a line
# left with no handler goes. The file is rewritten in place, keeping its permissions.
run_links_forget() {
  local list=$1 cleaned
  [ -f "$list" ] || return 0
  cleaned=$(mktemp) || return 0
  if awk -v key="$run_links_scheme" -v id="$run_links_id" '
    index($0, key "=") == 1 {
      count = split(substr($0, length(key) + 2), ids, ";")
      kept = ""
      for (i = 1; i <= count; i++) {
        if (ids[i] != "" && ids[i] != id) kept = kept ids[i] ";"
      }
      if (kept == "") next
      if (substr($0, length($0)) != ";") kept = substr(kept, 1, length(kept) - 1)
      print key "=" kept
      next
    }
    { print }' "$list" >"$cleaned"; then
    cat "$cleaned" >"$list"
  fi
  rm -f "$cleaned"
}

run_links_remove() {
  if [ -n "$run_links_registered" ]; then
    run_links_registered=""
    local current
    current=$(xdg-mime query default "$run_links_scheme" 2>/dev/null || true)
    run_links_forget "${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
    if [ "$current" = "$run_links_id" ] && [ -n "$run_links_previous" ]; then
      xdg-mime default "$run_links_previous" "$run_links_scheme" >/dev/null 2>&1 || true
    fi
  fi
  if [ -n "$run_links_desktop_file" ]; then
    rm -f "$run_links_desktop_file"
    if command -v update-desktop-database >/dev/null; then
      update-desktop-database "$(dirname "$run_links_desktop_file")" >/dev/null 2>&1 || true
    fi
  fi
  if [ -n "$run_links_icon_file" ]; then
    rm -f "$run_links_icon_file"
  fi
}
