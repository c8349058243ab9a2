#!/usr/bin/env bash
# Builds the browser version (build-web/site/) and runs its tests in headless
# Chromium, driven by puppeteer-core (tests/web/). Skipped, successfully, where
# the browser build is switched off (ZERBAVIN_WEB=0).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${ZERBAVIN_WEB:-1}" != 1 ]; then
    echo "Browser checks skipped: ZERBAVIN_WEB=${ZERBAVIN_WEB}"
    exit 0
fi

bash "$root/scripts/setup.sh"
out=$root/build-web
bash "$root/scripts/web.sh"
# The same page with data/ lacking the face, for the start-up failure.
without_face=$(mktemp -d)
trap 'rm -rf "$without_face"' EXIT
cp -r "$root/data" "$without_face/data"
rm "$without_face/data/models/face.dat"
bash "$root/scripts/web.sh" package "$without_face" "$out/no-face" >/dev/null

echo "== Browser: tests in headless Chromium"
rm -rf "$out/test-shots"
WEB_BUILD=$out/site WEB_NO_FACE=$out/no-face OUT_DIR=$out/test-shots \
    timeout 600 node --test --test-reporter=spec "$root/tests/web/browser.test.mjs"
echo "== Browser: \"Your photo\" in headless Chromium"
WEB_BUILD=$out/site OUT_DIR=$out/test-shots \
    timeout 600 node --test --test-reporter=spec "$root/tests/web/photo.test.mjs"
