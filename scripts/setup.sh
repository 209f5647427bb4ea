#!/usr/bin/env bash
# Installs the Debian 12 packages Parlane needs to build, run and test, skipping those already there.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
while read -r pkg; do
  [ -n "$pkg" ] || continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < scripts/packages.txt
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The numeric and formatting tests also run under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^fr_CA\.utf-\?8$'; then
  $sudo sed -i 's/^# *\(fr_CA.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_CA.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_CA.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
