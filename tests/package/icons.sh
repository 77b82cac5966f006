#!/usr/bin/env bash
# Checks the icon theme's PNG files against the program's own icon, read by ImageMagick (libpng
# checks every chunk's CRC and the compressed data on the way): every size is the 32-pixel icon
# or the 16-pixel art scaled by a whole number with nearest neighbours, pixel for pixel, RGBA.
# Usage: icons.sh ICON_DIR MAINICON.ico APP_ID
set -euo pipefail
dir=$1
ico=$2
id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() {
    echo "FAIL: $*" >&2
    status=1
}

png() {
    echo "$dir/${1}x${1}/apps/$id.png"
}

# size, the picture it is made from, the whole-number factor
cases=(
    "16 small 1"
    "32 icon 1"
    "48 small 3"
    "64 icon 2"
    "128 icon 4"
    "256 icon 8"
)

convert "$(png 16)" -depth 8 rgba:"$work/small.rgba"
convert "$ico" -depth 8 rgba:"$work/icon.rgba"
[ "$(stat -c %s "$work/icon.rgba")" = $((32 * 32 * 4)) ] || fail "the window icon is not 32 x 32"

for row in "${cases[@]}"; do
    read -r size from factor <<<"$row"
    file=$(png "$size")
    [ -f "$file" ] || { fail "missing $file"; continue; }
    info=$(identify -format '%m %w %h %[channels]' "$file") || { fail "$file does not decode"; continue; }
    echo "$size: $info, from the $from picture x $factor"
    [[ $info == "PNG $size $size srgba"* ]] || fail "$file is $info, not a $size x $size RGBA PNG"
    base=32
    [ "$from" = small ] && base=16
    convert -size "${base}x${base}" -depth 8 rgba:"$work/$from.rgba" -sample "${size}x${size}" \
        -depth 8 rgba:"$work/expected.rgba"
    convert "$file" -depth 8 rgba:"$work/made.rgba"
    cmp -s "$work/expected.rgba" "$work/made.rgba" ||
        fail "$file is not the $from picture scaled $factor times"
done

# The small art is drawn in the big icon's colours, on a transparent ground, and is its own
# drawing rather than the big icon with every second pixel dropped.
colours() {
    convert -size "${2}x${2}" -depth 8 rgba:"$1" -unique-colors txt:- | awk 'NR > 1 {print $3}' | sort -u
}
extra=$(comm -23 <(colours "$work/small.rgba" 16) <(colours "$work/icon.rgba" 32))
[ -z "$extra" ] || fail "the 16-pixel art has colours the icon has not: $extra"
corner=$(convert -size 16x16 -depth 8 rgba:"$work/small.rgba" -format '%[pixel:p{0,0}]' info:)
[[ $corner == *"rgba(0,0,0,0)"* || $corner == none ]] || fail "the 16-pixel art's corner is $corner, not transparent"
convert -size 32x32 -depth 8 rgba:"$work/icon.rgba" -sample 16x16 -depth 8 rgba:"$work/halved.rgba"
if cmp -s "$work/halved.rgba" "$work/small.rgba"; then
    fail "the 16-pixel icon is the 32-pixel one halved, not drawn"
fi
exit $status
