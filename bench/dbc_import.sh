#!/usr/bin/env bash
# `sw38591-cli import --dbc` of a generated DBC file of 2000 J1939 messages against canmatrix
# (Debian package python3-canmatrix) loading the same file; whole processes, wall time.
# Not a test: it prints figures.
#
#   bench/dbc_import.sh [path/to/sw38591-cli] [messages] [runs]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
messages=${2:-2000}
runs=${3:-5}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
/usr/bin/python3 -c 'import canmatrix.formats' 2>/dev/null ||
    { echo "canmatrix not found (Debian package python3-canmatrix)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/bench/common.sh"

# Extended identifiers (bit 31 set; 402653184 = 0x18000000, priority 6; 61440 = PGN 0xF000;
# plain decimal, as mawk reads no hex), four signals of 16 bits each, a comment and a value table
# now and then.
awk -v n="$messages" 'BEGIN {
    print "VERSION \"\"\n\nNS_ :\n\tCM_\n\tBA_DEF_\n\tVAL_\n\nBS_:\n\nBU_: ECU\n"
    for (i = 0; i < n; i++) {
        id = 2147483648 + 402653184 + (61440 + i) * 256 + (i % 250)
        printf "BO_ %.0f Message_%d: 8 ECU\n", id, i
        for (s = 0; s < 4; s++)
            printf " SG_ Signal_%d_%d : %d|16@1+ (0.125,-40.5) [-40.5|8151.375] \"unit\" Vector__XXX\n", i, s, s * 16
        print ""
    }
    for (i = 0; i < n; i += 10)
        printf "CM_ BO_ %.0f \"Message number %d\";\n", 2147483648 + 402653184 + (61440 + i) * 256 + (i % 250), i
    for (i = 0; i < n; i += 20)
        printf "VAL_ %.0f Signal_%d_0 0 \"Off\" 1 \"On\" 3 \"Error\";\n", 2147483648 + 402653184 + (61440 + i) * 256 + (i % 250), i
}' >"$work/messages.dbc"

conf=$work/conf
mkdir -p "$conf"
cp "$here/tests/data/compiler/one_row_each/ParGen.xml" "$conf/ParGen.xml"
import() {
    printf '<Receive_Frames/><!--SW_VERSION = 2.000-->' >"$conf/Receive_Frame.xml"
    "$cli" import "$conf" --table receive --dbc "$work/messages.dbc" >"$work/import.out" 2>&1 || true
}
canmatrix() {
    /usr/bin/python3 -c 'import sys, canmatrix.formats; canmatrix.formats.loadp_flat(sys.argv[1])' \
        "$work/messages.dbc" >/dev/null 2>&1
}
# Median_Function_Cpu_Us RUNS FUNCTION: the median processor time of a shell function's processes, in
# microseconds (bash's own timing, as /usr/bin/time runs programs only).
Median_Function_Cpu_Us() {
    local runs=$1 times=() t TIMEFORMAT='%3U %3S'
    shift
    for ((i = 0; i < runs; i++)); do
        t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
        times+=("$(awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%d", (a[1] + a[2]) * 1e6 }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
import
head -3 "$work/import.out" | sed "s/^/  import says: /"
t_import=$(Median_Us "$runs" import)
t_canmatrix=$(Median_Us "$runs" canmatrix)
c_import=$(Median_Function_Cpu_Us "$runs" import)
c_canmatrix=$(Median_Function_Cpu_Us "$runs" canmatrix)
echo "DBC file: $messages messages, $(($(stat -c %s "$work/messages.dbc") / 1024)) KB; median of $runs runs; load $(cut -d' ' -f1 /proc/loadavg)"
echo "                     wall          processor (user+system)"
echo "sw38591-cli import   $(ms "$t_import")   $(ms "$c_import")"
echo "canmatrix load       $(ms "$t_canmatrix")   $(ms "$c_canmatrix")"
echo "import / canmatrix   $(ratio "$t_import" "$t_canmatrix") wall, $(ratio "$c_import" "$c_canmatrix") processor time   (goal: at most 0.1)"
# Instructions do not depend on the machine's load; canmatrix takes half a minute under callgrind.
if command -v valgrind >/dev/null && [[ ${SW38591_BENCH_INSTRUCTIONS:-1} != 0 ]]; then
    printf '<Receive_Frames/><!--SW_VERSION = 2.000-->' >"$conf/Receive_Frame.xml"
    i_import=$(Instructions "$cli" import "$conf" --table receive --dbc "$work/messages.dbc")
    i_start=$(Instructions "$cli" --version)
    i_canmatrix=$(Instructions /usr/bin/python3 -c \
        'import sys, canmatrix.formats; canmatrix.formats.loadp_flat(sys.argv[1])' "$work/messages.dbc")
    echo "instructions: import $(millions "$i_import") (the program's start alone $(millions "$i_start")), canmatrix $(millions "$i_canmatrix"); ratio $(ratio "$i_import" "$i_canmatrix")"
fi
