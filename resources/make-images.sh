#!/usr/bin/env bash
# Draws the application's pictures with ImageMagick. The PNG files are committed;
# run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"

# Window background: 510 x 340, opaque 8-bit RGB, a dark blue-black surface with a
# fine grid and a faint glow towards the top.
grid=""
for x in $(seq 0 10 510); do grid+="line $x,0 $x,340 "; done
for y in $(seq 0 10 340); do grid+="line 0,$y 510,$y "; done
convert -size 510x340 radial-gradient:'#1a2233'-'#07090f' \
        -stroke '#1c2536' -strokewidth 1 -draw "$grid" \
        -alpha off -depth 8 -define png:color-type=2 PNG24:background.png

# Arrow: 100 x 100, white, pointing down, on a transparent ground.
convert -size 100x100 xc:none -fill white \
        -draw "rectangle 38,4 62,52" -draw "polygon 12,48 88,48 50,96" \
        -depth 8 -define png:color-type=6 PNG32:arrow.png

# Application icon: the arrow on a rounded dark tile, at the sizes desktops ask for.
convert -size 256x256 xc:none \
        -fill '#101624' -stroke '#3a4a6a' -strokewidth 6 -draw "roundrectangle 8,8 247,247 40,40" \
        -stroke none -fill white -draw "rectangle 106,40 150,132" -draw "polygon 60,124 196,124 128,214" \
        -depth 8 -define png:color-type=6 PNG32:icon-256.png
for size in 16 32 48; do
    convert icon-256.png -resize ${size}x${size} -depth 8 -define png:color-type=6 PNG32:icon-$size.png
done

# Windows icon groups: 16, 32 and 48 pixel bitmaps and a 256 pixel PNG.
icotool --create --output=icon.ico icon-16.png icon-32.png icon-48.png --raw=icon-256.png
