#!/usr/bin/env bash
# Installs the Debian packages a job needs. Idempotent: packages already
# present are skipped, so a second run is quick.
# Usage: setup.sh [run|test]
#   run    building and running the program (and the pak tool) only
#   test   everything: also the tests, benchmarks, fuzzers, asset generators,
#          importer, photo tool (dlib and its landmark model), packaging,
#          the Windows cross build (unless ZERBAVIN_WINDOWS=0) and the browser
#          build (unless ZERBAVIN_WEB=0)
# Needs root, or sudo; otherwise it prints the command for root and fails.
set -euo pipefail
job=${1:-test}

# g++ alone, not build-essential: the build uses Ninja, never make or dpkg-dev.
run_packages=(
  g++ cmake pkg-config ninja-build
  libsdl2-dev libsdl2-image-dev
  libgl1-mesa-dev libgl1-mesa-dri
)
test_packages=(
  build-essential libglu1-mesa-dev mesa-utils
  xvfb xauth xdotool x11-utils imagemagick xfonts-base
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyobjloader-dev libassimp-dev libmeshoptimizer-dev
  libdlib-dev libdlib-data libstb-dev
  # dlib's CMake files name libblas.so and liblapack.so, which only the -dev
  # packages provide (dlib merely recommends them).
  libblas-dev liblapack-dev
  clang libclang-rt-14-dev
  libfreetype-dev fonts-dejavu-core
  zlib1g-dev
  libpng-dev libjpeg-dev
  python3 libx11-dev
  procps util-linux
  dpkg-dev file lintian desktop-file-utils debootstrap
)
windows_packages=(mingw-w64 g++-mingw-w64-x86-64-posix wine wine64)
# The browser build (scripts/web.sh) and its tests in headless Chromium.
web_packages=(emscripten node-acorn libstb-dev nodejs chromium)

case "$job" in
run) packages=("${run_packages[@]}") ;;
test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    if [ "${ZERBAVIN_WINDOWS:-1}" = 1 ]; then packages+=("${windows_packages[@]}"); fi
    if [ "${ZERBAVIN_WEB:-1}" = 1 ]; then
        packages+=("${web_packages[@]}")
        # npm comes with some node builds and separately with Debian's.
        command -v npm >/dev/null || packages+=(npm)
    fi
    ;;
*) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  command_line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  give_up() {
    echo "setup.sh: $1. Install the missing packages as root with:" >&2
    echo "  $command_line" >&2
    exit 1
  }
  as_root=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || give_up "not root, and sudo is not installed"
    as_root=(sudo)
  fi
  echo "setup.sh: installing ${#missing[@]} Debian packages (${missing[*]})" >&2
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
    give_up "apt-get update failed"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    give_up "apt-get install failed"
fi

# npm packages exactly as a lockfile pins them; installed again only when the
# lockfile changes.
npm_install() {  # FOLDER-HOLDING-package-lock.json
  if ! cmp -s "$1/package-lock.json" "$1/node_modules/.zerbavin-lock"; then
    (cd "$1" && npm ci --no-audit --no-fund --loglevel=error >/dev/null &&
     cp package-lock.json node_modules/.zerbavin-lock)
  fi
}
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$job" = test ] && [ "${ZERBAVIN_WEB:-1}" = 1 ]; then
  # The page's face landmarks (MediaPipe Face Mesh, model and wasm inside the package).
  npm_install "$root/platform/web/photo"
  # The browser tests' driver (puppeteer-core, which uses the system Chromium).
  if [ "${ZERBAVIN_WEB_TESTS:-1}" = 1 ]; then npm_install "$root/tests/web"; fi
fi
