#!/usr/bin/env bash
# The committed embedded and fallback fonts are what their generator makes: regenerate into a temporary folder
# and compare byte for byte.
#   embedded-fonts-test.sh <python with fontTools> <source tree>
set -euo pipefail

python="$1"
root="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$python" "$root/tools/fonts/make-embedded-fonts.py" "$out"

status=0
for f in QntNumbersCompressed.ttf PluginSymbols.otf CustomEmbedFont.ttf NativeNamesCJK.otf NativeNamesArabic.ttf; do
    if ! cmp -s "$out/$f" "$root/resources/fonts/$f"; then
        echo "resources/fonts/$f differs from a fresh run of tools/fonts/make-embedded-fonts.py"
        status=1
    fi
done
exit $status
