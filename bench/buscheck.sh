#!/usr/bin/env bash
# `sw38591-cli buscheck` on a generated candump log against `wc -l` of the same file: wall time,
# frames per second and peak memory. Not a test: it prints figures.
#
#   bench/buscheck.sh [path/to/sw38591-cli] [frames] [runs]
#
# Defaults: build/bin/sw38591-cli, 1000000 frames, 5 runs (the median is shown).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
frames=${2:-1000000}
runs=${3:-5}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/bench/common.sh"

# 56 receive rows, PGNs 0xFE00 on, senders 1 to 56; one frame in eight is taken by no row.
conf=$work/conf
mkdir -p "$conf"
{
    printf '<Receive_Frames>'
    for ((i = 0; i < 56; i++)); do
        printf '<row DataPage="0" PGN="%d" SA="%d" TransportProtocol="N" StartByte="0" NumBytes="8" Delete="N" OnRequest="N" OnReq_Time="0" Mnemonic="Frame %d"/>' \
            $((0xFE00 + i)) $((i + 1)) "$i"
    done
    printf '</Receive_Frames><!--SW_VERSION = 2.000-->'
} >"$conf/Receive_Frame.xml"
cp "$here/tests/data/compiler/one_row_each/ParGen.xml" "$conf/ParGen.xml"
cp "$here/tests/data/compiler/empty_tables/Send_Frame.xml" "$conf/Send_Frame.xml"
awk -v n="$frames" 'BEGIN {
    t = 1436509052.000000
    for (i = 0; i < n; i++) {
        row = i % 56
        if (i % 8 == 7)
            id = sprintf("18FF%02X%02X", row, row + 1)
        else
            id = sprintf("18FE%02X%02X", row, row + 1)
        printf "(%.6f) can0 %s#%02X%02X%02X%02X%02X%02X%02X%02X\n", t + i * 0.00025, id,
            i % 256, (i / 256) % 256, 1, 2, 3, 4, 5, 6
    }
}' >"$work/log"

check() { "$cli" buscheck "$conf" --log "$work/log" >/dev/null || true; }
count() { wc -l "$work/log"; }
check # warms the file cache
t_check=$(Median_Us "$runs" check)
t_count=$(Median_Us "$runs" count)
m_check=$(Peak_Kb "$cli" buscheck "$conf" --log "$work/log")
m_program=$(Peak_Kb "$cli" --version)
size=$(stat -c %s "$work/log")

echo "candump log: $frames frames, $((size / 1024 / 1024)) MB; median of $runs runs; load $(cut -d' ' -f1 /proc/loadavg)"
echo "sw38591-cli buscheck $(ms "$t_check")   $(awk -v f="$frames" -v us="$t_check" 'BEGIN { printf "%.2f M frames/s", f / us }')   peak $((m_check / 1024)) MB ($(((m_check - m_program) / 1024)) MB above the program's own start)"
echo "wc -l                $(ms "$t_count")"
echo "buscheck / wc -l     $(ratio "$t_check" "$t_count")   (goal: at least 8 M frames/s end to end; memory flat, at most 32 MB)"
