#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
#
# Layers, bottom up: platform, vector, dsp, product, framework/processor, framework/ui,
# product/ui, framework/editor. A file may include from its own layer and any layer below it.
# tests/, bench/, tools/ and plugin/ sit outside the layers and may include anything.
#
# Two rules besides: the generic drawing stack (framework/ui/canvas, textlayout and gpu) includes no
# product header, so it stays reusable by any editor; and no folder of the layers or of tests/
# holds more than 24 files flat, so a folder's listing reads as a list of concerns.
#
# Usage: tools/check-layers.sh [root]   (root defaults to the repository)
set -euo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

layers=(platform vector dsp product framework)
present=()
for layer in "${layers[@]}"; do
    [[ -d $layer ]] && present+=("$layer")
done

# One pass over every include line: awk knows every file of the tree, resolves each include as the
# compiler would (the including file's folder first, then the root) and compares layer ranks.
file_list=$(mktemp)
trap 'rm -f "$file_list"' EXIT
find "${present[@]}" -type f > "$file_list"

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' "${present[@]}" |
    awk -v files="$file_list" '
        # The layer rank of a path, or -1 outside the layers; product/ui and the framework folders
        # are matched before their parents.
        function rank(path) {
            if (path ~ /^platform\//) return 0
            if (path ~ /^vector\//) return 1
            if (path ~ /^dsp\//) return 2
            if (path ~ /^product\/ui\//) return 6
            if (path ~ /^product\//) return 3
            if (path ~ /^framework\/processor\//) return 4
            if (path ~ /^framework\/ui\//) return 5
            if (path ~ /^framework\/editor\//) return 7
            return -1
        }
        function normalise(path,    parts, n, i, out, k) {
            n = split(path, parts, "/")
            k = 0
            for (i = 1; i <= n; ++i) {
                if (parts[i] == "." || parts[i] == "") continue
                if (parts[i] == ".." && k > 0) { --k; continue }
                out[++k] = parts[i]
            }
            path = out[1]
            for (i = 2; i <= k; ++i) path = path "/" out[i]
            return path
        }
        BEGIN { while ((getline f < files) > 0) exists[f] = 1 }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            number = rest; sub(/:.*/, "", number)
            included = rest; sub(/^[^<"]*[<"]/, "", included); sub(/[>"].*$/, "", included)
            folder = file; sub(/\/[^\/]*$/, "", folder)
            target = normalise(folder "/" included)
            if (!(target in exists)) target = normalise(included)
            if (!(target in exists)) next
            if (rank(target) > rank(file)) {
                print file ":" number ": includes " target " from a layer above its own" > "/dev/stderr"
                status = 1
            } else if (file ~ /^framework\/ui\/(canvas|textlayout|gpu)\// &&
                       (target ~ /^product\// || target ~ /^framework\/processor\//)) {
                print file ":" number ": the generic drawing stack includes " target ", a product header" > "/dev/stderr"
                status = 1
            }
        }
        END { exit status }
    ' && status=0 || status=1

max_flat=24
while IFS= read -r folder; do
    count=$(find "$folder" -maxdepth 1 -type f ! -name CMakeLists.txt | wc -l)
    if (( count > max_flat )); then
        echo "$folder: $count files flat (at most $max_flat): split it into folders by concern" >&2
        status=1
    fi
done < <(find "${present[@]}" $( [[ -d tests ]] && echo tests ) -type d)

if [[ $status -eq 0 ]]; then
    echo "layers: no upward include, no product header in the drawing stack, no crowded folder"
fi

exit $status
