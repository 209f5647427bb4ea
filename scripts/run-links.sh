# Sourced by run.sh: makes this run's application the handler of parlane: links, with a desktop
# entry and the application's icon, and undoes all of it when the run ends, leaving the owner's data
# and configuration folders as they were. Apart from run.sh so that tests can check the undoing
# without a display or a build.
#
#   run_links_install ICON COMMAND [ARG…]
#                   writes a launcher that runs COMMAND ARG… followed by the link, a desktop entry
#                   whose Exec= names that launcher, installs ICON beside the entry, then makes the
#                   entry the default handler of parlane: links, remembering the handler it replaces
#   run_links_remove
#                   puts that handler back (unless the owner chose another one during the run),
#                   takes this run's entry out of mimeapps.list and mimeinfo.cache, and removes the
#                   launcher, the desktop entry, the icon and every file or folder the run created
#
# Both read XDG_DATA_HOME and XDG_CONFIG_HOME (or their defaults under HOME), as xdg-mime does.

run_links_id=parlane-run.desktop
run_links_scheme=x-scheme-handler/parlane
run_links_desktop_file=""
run_links_icon_file=""
run_links_launcher_dir=""
run_links_launcher=""
run_links_registered=""
run_links_previous=""
run_links_mimeapps=""
run_links_mimeapps_existed=""
run_links_cache_file=""
run_links_cache_existed=""
# Folders this run created, removed at the end (deepest first) when they are empty again.
run_links_new_dirs=()

# Creates a folder and those above it that are missing, remembering which ones this run made.
run_links_mkdir() {
  local dir=$1 missing=()
  while [ ! -d "$dir" ]; do
    missing+=("$dir")
    dir=$(dirname "$dir")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "${missing[0]}" || return 1
  run_links_new_dirs+=("${missing[@]}")
}

# Writes the launcher the desktop entry runs. Its path has no blank and Exec= holds no quote: desktop
# openers unquote Exec= lines, but xdg-open's generic fallback only splits them on blanks, so any
# quoting there would reach the command as part of its name.
run_links_write_launcher() {
  local arg
  run_links_launcher_dir=$(mktemp -d /tmp/parlane-link.XXXXXX) || return 1
  run_links_launcher="$run_links_launcher_dir/parlane"
  {
    printf '#!/usr/bin/env bash\n'
    printf 'exec'
    for arg in "$@"; do
      printf ' %q' "$arg"
    done
    printf ' "$@"\n'
  } >"$run_links_launcher"
  chmod 700 "$run_links_launcher"
}

run_links_install() {
  local icon_source=$1
  shift
  local data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
  local desktop_dir="$data_home/applications"
  run_links_desktop_file="$desktop_dir/$run_links_id"
  run_links_icon_file="$data_home/icons/hicolor/scalable/apps/parlane-run.svg"
  run_links_cache_file="$desktop_dir/mimeinfo.cache"
  run_links_mimeapps="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
  [ -e "$run_links_cache_file" ] && run_links_cache_existed=1
  [ -e "$run_links_mimeapps" ] && run_links_mimeapps_existed=1
  run_links_write_launcher "$@" || return 0
  # What a killed run left of itself is not the owner's: it does not come back.
  run_links_keep "$run_links_mimeapps" mimeapps
  run_links_strip "$run_links_launcher_dir/mimeapps" "$run_links_scheme"
  run_links_keep "$run_links_cache_file" cache
  run_links_strip "$run_links_launcher_dir/cache" ""
  run_links_mkdir "$desktop_dir"
  run_links_mkdir "$(dirname "$run_links_icon_file")"
  run_links_mkdir "$(dirname "$run_links_mimeapps")"
  cp "$icon_source" "$run_links_icon_file"
  cat >"$run_links_desktop_file" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Parlane
Comment=Parlane (development server)
Exec=$run_links_launcher %U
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
  run_links_keep "$run_links_mimeapps" installed-mimeapps
  run_links_keep "$run_links_cache_file" installed-cache
}

# Keeps a copy of a file (when it exists) in the launcher's private folder, under `name`.
run_links_keep() {
  [ -f "$1" ] && cp -p "$1" "$run_links_launcher_dir/$2"
  return 0
}

# Puts back a file as it was before the run (`before`: its copy, absent when it did not exist) when
# nobody changed it since the install left it as `installed`; true when it did.
run_links_restore() {
  local file=$1 before="$run_links_launcher_dir/$2" installed="$run_links_launcher_dir/$3"
  if [ -f "$installed" ]; then
    cmp -s "$file" "$installed" || return 1
  elif [ -e "$file" ]; then
    return 1
  fi
  if [ -f "$before" ]; then
    cp -p "$before" "$file"
  else
    rm -f "$file"
  fi
}

# Removes this run's entry from the lines "<key>=<id>;<id>;…" of a mimeapps.list or mimeinfo.cache
# whose key is `key` (every key when empty), in every section; a line left with no handler goes. The
# file is rewritten in place, keeping its permissions.
run_links_strip() {
  local file=$1 key=$2 cleaned
  [ -f "$file" ] || return 0
  cleaned=$(mktemp) || return 0
  if awk -v key="$key" -v id="$run_links_id" '
    /^\[/ || !index($0, "=") { print; next }
    {
      name = substr($0, 1, index($0, "=") - 1)
      if (key != "" && name != key) { print; next }
      count = split(substr($0, length(name) + 2), ids, ";")
      kept = ""
      for (i = 1; i <= count; i++) {
        if (ids[i] != "" && ids[i] != id) kept = kept ids[i] ";"
      }
      if (kept == "") next
      if (substr($0, length($0)) != ";") kept = substr(kept, 1, length(kept) - 1)
      print name "=" kept
    }' "$file" >"$cleaned"; then
    cat "$cleaned" >"$file"
  fi
  rm -f "$cleaned"
}

# True when a file holds nothing but section headers and blank lines.
run_links_only_headers() {
  ! grep -qv -e '^\[.*\]$' -e '^[[:space:]]*$' "$1"
}

run_links_remove() {
  # Untouched since the install, the owner's files come back byte for byte; changed during the run
  # (another handler chosen, another application installed), only this run's lines go.
  if [ -n "$run_links_registered" ]; then
    run_links_registered=""
    if ! run_links_restore "$run_links_mimeapps" mimeapps installed-mimeapps; then
      local current
      current=$(xdg-mime query default "$run_links_scheme" 2>/dev/null || true)
      run_links_strip "$run_links_mimeapps" "$run_links_scheme"
      if [ "$current" = "$run_links_id" ] && [ -n "$run_links_previous" ]; then
        xdg-mime default "$run_links_previous" "$run_links_scheme" >/dev/null 2>&1 || true
      fi
    fi
  fi
  # A mimeapps.list that xdg-mime created for this run goes when nothing of the owner's is in it.
  if [ -z "$run_links_mimeapps_existed" ] && [ -f "$run_links_mimeapps" ] &&
    run_links_only_headers "$run_links_mimeapps"; then
    rm -f "$run_links_mimeapps"
  fi
  if [ -n "$run_links_desktop_file" ]; then
    rm -f "$run_links_desktop_file"
    # The desktop database goes back to what it was: a cache of the run's own goes, one the owner
    # had keeps every line but this run's.
    if run_links_restore "$run_links_cache_file" cache installed-cache; then
      :
    elif [ -n "$run_links_cache_existed" ]; then
      run_links_strip "$run_links_cache_file" ""
    else
      rm -f "$run_links_cache_file"
    fi
    run_links_desktop_file=""
  fi
  if [ -n "$run_links_icon_file" ]; then
    rm -f "$run_links_icon_file"
    run_links_icon_file=""
  fi
  if [ -n "$run_links_launcher_dir" ]; then
    rm -rf "$run_links_launcher_dir"
    run_links_launcher_dir=""
  fi
  local dir
  [ ${#run_links_new_dirs[@]} -gt 0 ] &&
    printf '%s\n' "${run_links_new_dirs[@]}" | awk '{ print length($0) "\t" $0 }' | sort -rn |
    cut -f2- | while IFS= read -r dir; do
      rmdir "$dir" 2>/dev/null || true
    done
  run_links_new_dirs=()
}
