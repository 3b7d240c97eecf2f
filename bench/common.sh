# Shared by the benchmark scripts: the synthetic firmware and the measuring helpers.

command -v srec_cat >/dev/null || { echo "srec_cat not found (Debian package srecord)" >&2; exit 2; }

# Synthetic_Firmware MEGABYTES FILE: 32-byte S2 records through both bank windows, CR LF line
# ends, ending with S9 as the flash tool's firmware does. Not anybody's firmware.
Synthetic_Firmware() {
    local data=$(($1 * 1024 * 1024 * 32 / 78))
    local first=$((0x388000 - data / 2))
    ((first < 0)) && first=0
    local end=$((first + data))
    ((end > 0x1000000)) && end=$((0x1000000))
    ((end < 0x39C000)) && end=$((0x39C000))
    {
        srec_cat -generate $first $end -repeat-string "synthetic firmware, not a real one " \
            -o - -address-length=3 -obs=32 | grep -v '^S5'
        echo S9030000FC
    } | sed 's/$/\r/' >"$2"
}

# Compiled_Banks CLI CONF: bank1.bin and bank2.bin in CONF/bin, compiled from a small fixture
# configuration, since compose refuses banks whose header does not hold.
Compiled_Banks() {
    cp "$here"/tests/data/compiler/one_row_each/*.xml "$2"/
    "$1" compile "$2" >/dev/null
}

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# Median_Us RUNS COMMAND...: the median wall time in microseconds.
Median_Us() {
    local runs=$1 times=() t0 t1
    shift
    for ((i = 0; i < runs; i++)); do
        t0=$(now_us)
        "$@" >/dev/null
        t1=$(now_us)
        times+=($((t1 - t0)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Median_Cpu_Us RUNS COMMAND...: the median processor time (user + system) in microseconds,
# which a busy machine distorts less than the wall time. Bash's own timing, in milliseconds:
# /usr/bin/time gives hundredths of a second, too coarse for a run of a few milliseconds.
Median_Cpu_Us() {
    local runs=$1 times=() t TIMEFORMAT='%3U %3S'
    shift
    for ((i = 0; i < runs; i++)); do
        t=$({ time "$@" >/dev/null 2>&1; } 2>&1) || true
        times+=("$(awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%d", (a[1] + a[2]) * 1e6 }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Peak_Kb COMMAND...: the peak resident memory in KiB.
Peak_Kb() {
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null || true
    tail -1 "$work/peak"
}

# Instructions COMMAND...: the instructions the command executes (callgrind), without the
# run-time loader's start.
Instructions() {
    command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 2; }
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log"
    awk '/^(summary|totals):/ { print $2; exit }' "$work/callgrind.out"
}

ms() { awk -v us="$1" 'BEGIN { printf "%8.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
millions() { awk -v n="$1" 'BEGIN { printf "%8.1f M", n / 1e6 }'; }
