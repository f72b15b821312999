#!/usr/bin/env bash
# Renders the README's picture: the html page of the shipped reclosure sample, drawn by headless
# chromium (in a scratch copy: the reports are written beside the recording).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/reclose_permanent_ext/RECLOSE.* "$work"/
(cd "$work" && "$OLDPWD/build/velkorn" html RECLOSE.CFG -o RECLOSE.html --quiet)
chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size=1050,1500 \
  --screenshot="$PWD/docs/velkorn_html_reclose.png" "file://$work/RECLOSE.html" >/dev/null 2>&1
echo "docs/velkorn_html_reclose.png"
