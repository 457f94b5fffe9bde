#!/usr/bin/env bash
# Validates the LV2 bundle's Turtle files against the installed LV2 specifications with
# lv2_validate (Debian's lv2-dev, through sordi's sord_validate). Fails on every error except the
# ones listed below, which JUCE's LV2 wrapper writes and the README names.
#   tools/validate-lv2.sh <bundle folder>
set -euo pipefail

bundle=${1:?usage: validate-lv2.sh <bundle folder>}
[ -f "$bundle/manifest.ttl" ] || { echo "validate-lv2: no manifest.ttl in '$bundle'" >&2; exit 2; }

# lv2_validate passes its arguments on unquoted: the bundle's name has a blank, so it is read
# through a link without one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(cd "$bundle" && pwd)" "$work/bundle.lv2"

report=$(lv2_validate "$work"/bundle.lv2/*.ttl 2>&1 || true)
summary=$(grep -E '^Found [0-9]+ errors' <<<"$report" || true)
[ -n "$summary" ] || { echo "$report"; echo "validate-lv2: lv2_validate gave no summary" >&2; exit 1; }

# Each error is its message and the subject, predicate and object lines after it, on one line.
errors=$(grep -v '^Skipping' <<<"$report" | awk '
    /^[Ee]rror:/ { if (e != "") print e; e = $0; n = 0; next }
    e != "" && n < 3 { gsub(/^[ \t]+/, ""); if ($0 != "") { e = e " | " $0; n++ } }
    END { if (e != "") print e }')

# JUCE's wrapper: the plug-in's maintainer and release are DOAP project terms on an lv2:Plugin,
# and its UI names ui:noUserResize as extension data and opts:interface as a feature.
known=(
    'doap#Project> | https://www.quintrel.com/corvane-lim | http://usefulinc.com/ns/doap#maintainer'
    'doap#Project> | https://www.quintrel.com/corvane-lim | http://usefulinc.com/ns/doap#release'
    'lv2core#ExtensionData> | https://www.quintrel.com/corvane-lim:UI | http://lv2plug.in/ns/lv2core#extensionData'
    'lv2core#Feature> | https://www.quintrel.com/corvane-lim:UI | http://lv2plug.in/ns/lv2core#optionalFeature'
)

unexpected=0
while IFS= read -r line; do
    [ -n "$line" ] || continue
    allowed=0
    for k in "${known[@]}"; do
        [[ "$line" == *"$k"* ]] && allowed=1
    done
    if [ $allowed -eq 0 ]; then
        echo "validate-lv2: $line" >&2
        unexpected=$((unexpected + 1))
    fi
done <<<"$errors"

echo "$summary; $unexpected not known to come from JUCE's wrapper"
[ $unexpected -eq 0 ]
