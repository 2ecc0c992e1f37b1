#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; arguments name more.
set -euo pipefail
pkgs=(build-essential cmake nlohmann-json3-dev libglm-dev libstb-dev googletest libgtest-dev libgmock-dev
      libbenchmark-dev libfreetype-dev libpng-dev fonts-dejavu-core "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
