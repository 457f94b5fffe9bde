#!/usr/bin/env bash
# Regenerates resources/fonts/RobotoFlex-latin-standard.ttf, the installed text font (".textv.1"):
# the Latin "standard" cut of Roboto Flex (axes opsz, wght 100-1000, wdth 25-151, slnt -10-0) from
# Fontsource's npm package, unpacked from WOFF2 with Debian's woff2_decompress (package woff2).
#
#   tools/make-roboto-flex.sh
#
# Needs npm and woff2_decompress; writes only the one file and its licence.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cd "$work"
npm pack --silent @fontsource-variable/roboto-flex@5.3.0 >/dev/null
tar xzf fontsource-variable-roboto-flex-5.3.0.tgz
woff2_decompress package/files/roboto-flex-latin-standard-normal.woff2
cp package/files/roboto-flex-latin-standard-normal.ttf "$root/resources/fonts/RobotoFlex-latin-standard.ttf"
cp package/LICENSE "$root/resources/fonts/RobotoFlex-OFL.txt"
