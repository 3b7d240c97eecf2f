#!/usr/bin/env bash
# Instructions of `sw38591-cli compose` (callgrind, the whole process) against srec_cat doing
# the same merge, on a synthetic firmware. Instruction counts do not depend on the machine's
# load. Not a test: it prints figures.
#
#   bench/compose_instructions.sh [path/to/sw38591-cli] [megabytes]
#
# Defaults: build/bin/sw38591-cli, 4 MB.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
megabytes=${2:-4}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
command -v srec_cmp >/dev/null || { echo "srec_cmp not found (Debian package srecord)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/bench/common.sh"

conf=$work/PROJECTS/A
mkdir -p "$conf/bin" "$work/MASTER"
fw=$work/MASTER/sx38591.sx
Synthetic_Firmware "$megabytes" "$fw"
Compiled_Banks "$cli" "$conf"

compose() { "$cli" compose "$conf" --firmware "$fw" --out "$work/composed.sx"; }
srec_merge() {
    srec_cat "$fw" -exclude 0x388000 0x38C000 -exclude 0x398000 0x39C000 \
        "$conf/bin/bank1.bin" -binary -offset 0x388000 \
        "$conf/bin/bank2.bin" -binary -crop 0 0x4000 -offset 0x398000 \
        -o "$work/srec_cat.sx" -address-length=3 -obs=32
}

compose >/dev/null
srec_merge
srec_cmp "$work/composed.sx" "$work/srec_cat.sx" >/dev/null ||
    { echo "the compose and srec_cat disagree" >&2; exit 1; }

i_compose=$(Instructions "$cli" compose "$conf" --firmware "$fw" --out "$work/composed.sx")
i_program=$(Instructions "$cli" --version)
i_srec=$(Instructions srec_cat "$fw" -exclude 0x388000 0x38C000 -exclude 0x398000 0x39C000 \
    "$conf/bin/bank1.bin" -binary -offset 0x388000 \
    "$conf/bin/bank2.bin" -binary -crop 0 0x4000 -offset 0x398000 \
    -o "$work/srec_cat.sx" -address-length=3 -obs=32)

echo "firmware: $(stat -c %s "$fw") bytes; instructions (callgrind), whole processes"
echo "sw38591-cli compose  $(millions "$i_compose")   (of which the program's start: $(millions "$i_program"))"
echo "srec_cat merge       $(millions "$i_srec")"
echo "compose / srec_cat   $(ratio "$i_compose" "$i_srec")   (goal: at most 0.1)"
