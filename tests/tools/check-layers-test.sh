#!/usr/bin/env bash
# The layer check passes a tree whose includes only point down or sideways, and names every
# upward include, whether written from the root or relative to the including file.
set -euo pipefail

check=$(cd "$(dirname "$0")/../.." && pwd)/tools/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree"/{platform,vector,dsp,product/ui,framework/processor,framework/ui,framework/editor}
touch "$tree"/platform/P.h "$tree"/vector/V.h "$tree"/product/Q.h "$tree"/product/ui/U.h \
      "$tree"/framework/processor/F.h "$tree"/framework/ui/W.h "$tree"/framework/editor/E.h
printf '#include "platform/P.h"\n#include "vector/V.h"\n#include <vector>\n' > "$tree"/dsp/D.h
printf '#include "dsp/D.h"\n#include "Q.h"\n' > "$tree"/product/R.cpp
printf '#include "framework/ui/W.h"\n#include "product/Q.h"\n' > "$tree"/product/ui/U.cpp
printf '#include "product/ui/U.h"\n' > "$tree"/framework/editor/E.cpp

"$check" "$tree" > /dev/null || { echo "a clean tree was refused"; exit 1; }

printf '#include "framework/processor/F.h"\n' >> "$tree"/dsp/D.h
printf '#include "ui/U.h"\n' > "$tree"/product/S.cpp
printf '#include "product/ui/U.h"\n' > "$tree"/framework/ui/X.cpp
mkdir -p "$tree"/framework/ui/canvas "$tree"/dsp/crowded
printf '#include "product/Q.h"\n' > "$tree"/framework/ui/canvas/C.cpp
printf '#include "product/Q.h"\n' > "$tree"/framework/ui/Reads.cpp
for i in $(seq 1 25); do touch "$tree"/dsp/crowded/F$i.h; done

if errors=$("$check" "$tree" 2>&1 >/dev/null); then
    echo "upward includes were accepted"
    exit 1
fi

expected="dsp/D.h:4: includes framework/processor/F.h from a layer above its own
dsp/crowded: 25 files flat (at most 24): split it into folders by concern
framework/ui/X.cpp:1: includes product/ui/U.h from a layer above its own
framework/ui/canvas/C.cpp:1: the generic drawing stack includes product/Q.h, a product header
product/S.cpp:1: includes product/ui/U.h from a layer above its own"

if [[ "$(sort <<<"$errors")" != "$expected" ]]; then
    printf 'expected:\n%s\ngot:\n%s\n' "$expected" "$errors"
    exit 1
fi
