#!/usr/bin/env bash
# Draws the program's icon MAINICON.png: a billboard on its post, the
# board split into a confirmed (green) and a sold (red) half, with an arrow
# from the one to the other. 32 x 32 pixels, 16 colours.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 32x32 xc:'#00FFFF' \
  -fill '#008000' -draw 'rectangle 0,27 31,31' \
  -fill '#808080' -draw 'rectangle 14,18 17,28' \
  -fill '#000000' -draw 'rectangle 2,3 29,19' \
  -fill '#008000' -draw 'rectangle 4,5 15,17' \
  -fill '#FF0000' -draw 'rectangle 16,5 27,17' \
  -fill '#FFFFFF' -draw 'polygon 7,10 17,10 17,7 23,11 17,15 17,12 7,12' \
  -colors 16 -depth 4 PNG8:MAINICON.png
