#!/usr/bin/env bash
# Installs every system package that the build, the tests and the demo need.
# A no-op when all of them are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config python3 libxml2-utils clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev uuid-dev libsqlite3-dev sqlite3
  libicu-dev tzdata
  clang libclang-rt-14-dev
  sox icoutils fluid-soundfont-gm
  fluidsynth
  libcairo2-dev libpango1.0-dev libfontconfig-dev libfreetype-dev
  libpng-dev libjpeg62-turbo-dev
  fonts-dejavu-core fonts-liberation2 fonts-ipafont-gothic
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
