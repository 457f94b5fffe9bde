#!/usr/bin/env bash
# Scans the vector library's instruction-set objects for instructions above their level and for
# anything that would run or be shared across levels at load:
#   - AVX+FMA objects: no AVX2 (256-bit integer vp* ops, broadcasts from a register, cross-lane
#     permutes, gathers, variable shifts and the other AVX2-only forms);
#   - both fused classes: no EVEX encoding, zmm, upper xmm/ymm or mask registers;
#   - AVX and SSE4.1 objects: no fused multiply-add;
#   - AVX-512 objects: zmm, mask registers and EVEX scalar forms, but nothing beyond AVX-512F: no EVEX
#     instruction without a zmm operand unless it is scalar (an EVEX form on ymm or packed xmm
#     registers is AVX-512VL), and no AVX-512DQ, BW or CD mnemonic;
#   - no instruction-set object has an .init_array (a dynamic initialiser runs on every processor);
#   - every weak symbol belongs to its object's own namespace or class (or is the interface's
#     type information), so the linker never keeps one level's copy for another.
# Usage: check_vector_objects.sh <object files of corvane_vector...> (others than the instruction-set
# folders' are passed over)
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: check_vector_objects.sh <object files...>"; exit 1; }
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The instructions of the object being scanned (disassembled once), and those matching a pattern.
instructions=""
matching() { grep -E "$1" <<< "$instructions"; }

avx2_only='^(vp[a-z0-9]+ .*%ymm|vpbroadcast|vbroadcasts[sd] +%xmm|vbroadcasti128|vperm(ps|pd|q|d) |vperm2i128|vinserti128|vextracti128|v(p)?gather|vps(ll|rl|ra)v|vpblendd|vpmaskmov)'
# AVX itself has these ymm forms starting with vp.
avx1_vp='^(vperm2f128|vpermil(ps|pd)|vptest) '
evex='%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])|\{evex\}'
fused='^vf(n)?m(add|sub)'
# Forms of AVX-512DQ, BW and CD that the Foundation lacks: byte, word and doubleword mask moves and
# mask arithmetic, 32x8 and 64x2 inserts and extracts, the floating-point bit operations on zmm, mask
# and vector conversions, classification, range and reduction, quadword conversions and products,
# byte and word arithmetic on zmm, conflict detection and leading-zero counts.
beyond_f='^(kmov[bdq]|k(add|and|andn|or|xor|xnor|not|test|ortest|shift[lr])[bdq] |kaddw|ktestw|v(insert|extract)[fi](32x8|64x2)|v(and|andn|or|xor)p[sd] .*%zmm|vpmov(m2|[bwdq]2m)|vfpclass|vrange|vreduce|vcvtt?p[sd]2u?qq|vcvtu?qq2p[sd]|vpmullq|vp[a-z]*[bw] .*%zmm|vpshufb .*%zmm|vpalignr .*%zmm|vpconflict|vplzcnt|vpbroadcastm)'
# EVEX forms that act on one element: their xmm operands are scalars, so they need only the Foundation.
evex_scalar='^v[a-oq-z][a-z0-9]*(s[sd]|s[sd]2[a-z0-9]*|si2s[sd]|usi2s[sd]|2si|2usi) |^vmov[dq] |^v(u)?comis[sd] '

check_weak() # object, allowed pattern
{
    local bad
    bad=$(nm -C --defined-only "$1" | awk '$2 ~ /^[WVu]$/ { $1 = ""; $2 = ""; print }' |
          grep -v -E "$2|typeinfo( name)? for QNTSIMD$")
    [ -z "$bad" ] || fail "$(basename "$1"): weak symbols outside its namespace: $bad"
}

# Checks one object; prints a FAIL line per finding.
check_object()
{
    local object=$1 name bad
    name=$(basename "$object")
    instructions=$(objdump -d --no-show-raw-insn "$object" | awk -F'\t' 'NF >= 2 { print $2 }')
    objdump -h "$object" | grep -q init_array && fail "$name has an .init_array"
    case "$name" in
        QNTAVXFMA*)
            bad=$(matching "$avx2_only" | grep -v -E "$avx1_vp")
            [ -z "$bad" ] || fail "$name uses AVX2: $(echo "$bad" | sort -u | head -5 | tr '\n' ';')"
            matching "$evex" > /dev/null && fail "$name uses EVEX, zmm or mask registers"
            check_weak "$object" 'qnt_avxfma::|QNTAVXFMA' ;;
        QNTAVX512F*)
            bad=$(matching "$beyond_f")
            [ -z "$bad" ] || fail "$name uses AVX-512 beyond F: $(echo "$bad" | sort -u | head -5 | tr '\n' ';')"
            # The raw bytes show the EVEX prefix (62); the mnemonic then must name a zmm register or
            # be a scalar form.
            bad=$(objdump -d "$object" | awk -F'\t' 'NF >= 3 && $2 ~ /^62 / { print $3 }' |
                  grep -v '%zmm' | grep -v -E "$evex_scalar")
            [ -z "$bad" ] || fail "$name uses AVX-512VL: $(echo "$bad" | sort -u | head -5 | tr '\n' ';')"
            check_weak "$object" 'qnt_avx512f[a-z_]*::|QNTAVX512F' ;;
        QNTAVX2FMA*)
            matching "$evex" > /dev/null && fail "$name uses EVEX, zmm or mask registers"
            check_weak "$object" 'qnt_avx2fma::|QNTAVX2FMA' ;;
        QNTAVX*)
            matching "$fused" > /dev/null && fail "$name uses fused multiply-add"
            check_weak "$object" 'qnt_avx::|QNTAVX\b' ;;
        QNTSSE41*)
            matching "$fused" > /dev/null && fail "$name uses fused multiply-add"
            check_weak "$object" 'qnt_sse41::|QNTSSE41' ;;
    esac
}

# Four objects at a time; each writes its findings to its own file.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
found=0
avxfma=0
avx2fma=0
avx512=0
for object in "$@"; do
    case "$object" in
        */corvane_vector.dir/*fma/* | */corvane_vector.dir/*avx/* | */corvane_vector.dir/*avx512/* | */corvane_vector.dir/*sse41/*) ;;
        *) continue ;;
    esac
    found=$((found + 1))
    case "$(basename "$object")" in
        QNTAVXFMA*) avxfma=$((avxfma + 1)) ;;
        QNTAVX2FMA*) avx2fma=$((avx2fma + 1)) ;;
        QNTAVX512F*) avx512=$((avx512 + 1)) ;;
    esac
    check_object "$object" > "$results/$found" &
    [ "$(jobs -rp | wc -l)" -lt 4 ] || wait -n
done
wait
cat "$results"/* 2> /dev/null
failures=$(cat "$results"/* 2> /dev/null | grep -c '^FAIL')

# The fused classes must be there at all: an empty scan proves nothing.
[ "$avxfma" -gt 0 ] || fail "no AVX+FMA objects given"
[ "$avx2fma" -gt 0 ] || fail "no AVX2+FMA objects given"
[ "$avx512" -gt 0 ] || fail "no AVX-512 objects given"
echo "$found objects scanned, $failures failures"
[ "$failures" -eq 0 ]
