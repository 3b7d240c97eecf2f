#!/usr/bin/env bash
# Times `sw38591-cli buscheck` over a generated candump log of a million frames (about 50 MB)
# against `wc -l` of the same file, and shows the largest memory each used: the log is read in
# blocks, so its memory must not grow with the file. Not a test: it prints figures.
#
#   bench/buscheck_bench.sh [path/to/sw38591-cli] [frames] [decimals] [runs]
#
# decimals: of the timestamps, 6 as candump writes them or 10 (the default) as some loggers do.
# Wall times on a busy machine mostly wait for a processor; the processor time shows the work.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
frames=${2:-1000000}
decimals=${3:-10}
runs=${4:-5}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time not found (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
conf=$work/PROJECTS/A
mkdir -p "$conf/bin"
{
    printf '<Par_Gen><Device_Type>1</Device_Type><Can_Baud>5</Can_Baud><CAN_Type>1</CAN_Type>'
    printf '<How_Send>0</How_Send><Delay_Send>100</Delay_Send><TimeOut_Data>5</TimeOut_Data>'
    printf '<PeerToPeer>0</PeerToPeer><J1939_Device_ID>128</J1939_Device_ID>'
    printf '<Net_Dev_Id>10</Net_Dev_Id><Net_Baud>2</Net_Baud>'
    for g in "IP 192 168 0 5" "SM 255 255 255 0" "GAT 192 168 0 1"; do
        set -- $g
        for i in 1 2 3 4; do
            shift
            printf '<Ethernet_%s%d>%s</Ethernet_%s%d>' "${g%% *}" "$i" "$1" "${g%% *}" "$i"
        done
    done
    printf '<Ethernet_EN_GAT>0</Ethernet_EN_GAT></Par_Gen><!--SW_VERSION = 2.000-->'
} >"$conf/ParGen.xml"
{
    printf '<Receive_Frames>'
    for i in $(seq 0 55); do
        printf '<row DataPage="0" PGN="%d" SA="%d" TransportProtocol="N" StartByte="0" NumBytes="8" Delete="N" OnRequest="N" OnReq_Time="1000" Mnemonic=""/>' \
            $((0xFE00 + i)) "$i"
    done
    printf '</Receive_Frames><!--SW_VERSION = 2.000-->'
} >"$conf/Receive_Frame.xml"

# The rows' frames, one in eight that no row takes, every 250 us; ten decimals as some
# loggers write them.
log=$work/bus.log
awk -v n="$frames" -v pad="$(printf '%*s' $((decimals - 6)) '' | tr ' ' 0)" 'BEGIN {
    us = 0
    for (i = 0; i < n; i++) {
        if (i % 8 == 0) id = sprintf("18FF00%02X", i % 200)
        else id = sprintf("18%04X%02X", 65024 + i % 56, i % 56)
        printf "(%d.%06d%s) can0 %s#0102030405060708\n", 1436509052 + int(us / 1000000),
            us % 1000000, pad, id
        us += 250
    }
}' >"$log"

source "$here/bench/common.sh"
"$cli" buscheck "$conf" --log "$log" >"$work/out" || true
grep -q '^row [0-9]*: seen' "$work/out" || { echo "buscheck did not read the log:" >&2; cat "$work/out" >&2; exit 1; }
# Alternating, so that a change of the machine's load falls on both.
wc_us=() wc_cpu=() cli_us=() cli_cpu=()
for ((r = 0; r < runs; r++)); do
    wc_us+=("$(Median_Us 1 wc -l "$log")") wc_cpu+=("$(Median_Cpu_Us 1 wc -l "$log")")
    cli_us+=("$(Median_Us 1 "$cli" buscheck "$conf" --log "$log")")
    cli_cpu+=("$(Median_Cpu_Us 1 "$cli" buscheck "$conf" --log "$log")")
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
wc_s=$(median "${wc_us[@]}") wc_c=$(median "${wc_cpu[@]}")
cli_s=$(median "${cli_us[@]}") cli_c=$(median "${cli_cpu[@]}")
wc_kb=$(Peak_Kb wc -l "$log")
cli_kb=$(Peak_Kb "$cli" buscheck "$conf" --log "$log")
start_kb=$(Peak_Kb "$cli" --version)
size_mb=$(($(stat -c %s "$log") / 1000000))
rate() { awk -v us="$1" -v f="$frames" 'BEGIN { if (us > 0) printf "%.1f M frames/s", f / us; else printf "-" }'; }
echo "log: $frames frames, $size_mb MB, $decimals decimals; median of $runs runs; load $(cut -d' ' -f1 /proc/loadavg)"
echo "                   wall         processor (user+system)   peak memory"
echo "wc -l            $(ms "$wc_s")   $(ms "$wc_c")                  ${wc_kb} kB"
echo "sw38591 buscheck $(ms "$cli_s")   $(ms "$cli_c")                  ${cli_kb} kB (the program's start alone: ${start_kb} kB)"
echo "frames per second: $(rate "$cli_s") wall, $(rate "$cli_c") processor time   (goal: 8 M/s)"
echo "ratio to wc -l:    $(ratio "$cli_s" "$wc_s") wall"
# Instructions do not depend on the machine's load (half a minute under callgrind).
if command -v valgrind >/dev/null && [[ ${SW38591_BENCH_INSTRUCTIONS:-1} != 0 ]]; then
    i_wc=$(Instructions wc -l "$log")
    i_cli=$(Instructions "$cli" buscheck "$conf" --log "$log")
    i_start=$(Instructions "$cli" --version)
    echo "instructions: buscheck $(millions "$i_cli") (the program's start alone $(millions "$i_start")), $(awk -v a="$i_cli" -v s="$i_start" -v f="$frames" 'BEGIN { printf "%.0f", (a - s) / f }') a frame; wc -l $(millions "$i_wc"); ratio $(ratio "$i_cli" "$i_wc")"
fi
