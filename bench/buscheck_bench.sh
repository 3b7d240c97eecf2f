#!/usr/bin/env bash
# Times `sw38591-cli buscheck` over a generated candump log of a million frames (about 50 MB)
# against `wc -l` of the same file, and shows the largest memory each used: the log is read in
# blocks, so its memory must not grow with the file. Not a test: it prints figures.
#
#   bench/buscheck_bench.sh [path/to/sw38591-cli] [frames]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
frames=${2:-1000000}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time not found (Debian package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
conf=$work/PROJECTS/A
mkdir -p "$conf/bin"
printf '<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>128</J1939_Device_ID></Par_Gen>' \
    >"$conf/ParGen.xml"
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
awk -v n="$frames" 'BEGIN {
    us = 0
    for (i = 0; i < n; i++) {
        if (i % 8 == 0) id = sprintf("18FF00%02X", i % 200)
        else id = sprintf("18%04X%02X", 65024 + i % 56, i % 56)
        printf "(%d.%06d0000) can0 %s#0102030405060708\n", 1436509052 + int(us / 1000000),
            us % 1000000, id
        us += 250
    }
}' >"$log"

run() { # prints seconds and max RSS in kB
    /usr/bin/time -f '%e %M' -o "$work/t" "$@" >/dev/null || true
    cat "$work/t"
}
read -r wc_s wc_kb < <(run wc -l "$log")
read -r cli_s cli_kb < <(run "$cli" buscheck "$conf" --log "$log")
size_mb=$(( $(stat -c %s "$log") / 1000000 ))
echo "log: $frames frames, $size_mb MB"
echo "wc -l:             ${wc_s} s, ${wc_kb} kB at most"
echo "sw38591 buscheck:  ${cli_s} s, ${cli_kb} kB at most"
awk -v a="$cli_s" -v b="$wc_s" -v f="$frames" 'BEGIN {
    if (b > 0) printf "ratio to wc -l: %.1f\n", a / b
    printf "seconds per million frames: %.2f\n", a * 1000000 / f
}'
