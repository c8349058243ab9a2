#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Idempotent: packages already present are skipped, so a second run is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-image-dev
  libgl1-mesa-dev libgl1-mesa-dri libglu1-mesa-dev mesa-utils
  xvfb xauth xdotool x11-utils imagemagick xfonts-base
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyobjloader-dev libassimp-dev
  clang libclang-rt-14-dev
  libfreetype-dev fonts-dejavu-core
  zlib1g-dev
  python3 libx11-dev
  procps util-linux
)
if [ "${ZERBAVIN_WINDOWS:-1}" = 1 ]; then
  packages+=(mingw-w64 g++-mingw-w64-x86-64-posix wine wine64)
fi
# The browser build (scripts/web.sh) and its tests in headless Chromium.
web_packages=(emscripten node-acorn libstb-dev nodejs chromium)
if [ "${ZERBAVIN_WEB:-1}" = 1 ]; then
  packages+=("${web_packages[@]}")
  # npm comes with some node builds and separately with Debian's.
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The browser tests' driver (puppeteer-core, which uses the system Chromium),
# exactly as the lockfile pins it; installed again only when the lockfile changes.
if [ "${ZERBAVIN_WEB:-1}" = 1 ] && [ "${ZERBAVIN_WEB_TESTS:-1}" = 1 ]; then
  web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
  if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.zerbavin-lock"; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null &&
     cp package-lock.json node_modules/.zerbavin-lock)
  fi
fi
