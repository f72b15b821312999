#!/usr/bin/env bash
# Renders the README's pictures (in scratch copies: the reports are written beside the recording):
#   docs/velkorn_html_reclose.png    the html page of the shipped reclosure sample, drawn by
#                                    headless chromium
#   docs/velkorn_plot_permanent.png  the plot of a synthesised reclosure onto a permanent fault,
#                                    its dead time recorded at 200 Hz, drawn by rsvg-convert
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp samples/reclose_permanent_ext/RECLOSE.* "$work"/
(cd "$work" && "$OLDPWD/build/velkorn" html RECLOSE.CFG -o RECLOSE.html --quiet)
chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size=1050,3200 \
  --screenshot="$PWD/docs/velkorn_html_reclose.png" "file://$work/RECLOSE.html" >/dev/null 2>&1
echo "docs/velkorn_html_reclose.png"

build/velkorn-sim --fault=AN --fault.km=42 --fault.permanent=yes --reclose=yes \
  --rates=4000:720,200:56,4000:0 -o "$work" -n PERMANENT >/dev/null
build/velkorn plot "$work/PERMANENT.CFG" -o "$work/PERMANENT.svg" --flags 0x11 --quiet
rsvg-convert --background-color=white "$work/PERMANENT.svg" -o docs/velkorn_plot_permanent.png
echo "docs/velkorn_plot_permanent.png"
