#!/usr/bin/env bash
# Counts the instructions of a benchmark program's path and baseline with callgrind and
# prints their ratio. The count does not depend on the machine's load. Where the program marks a
# part of each (bench_path_part, bench_baseline_part), their counts and ratio follow.
#
#   bench/instructions.sh build/bench/bench_compile [ITERATIONS] [more arguments]
set -euo pipefail
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 2; }
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
valgrind --tool=callgrind --collect-atstart=no --toggle-collect=bench_path \
    --toggle-collect=bench_baseline --callgrind-out-file="$work/out" "$program" "$@" \
    >"$work/stdout" 2>"$work/log" || { cat "$work/log" >&2; exit 1; }
head -1 "$work/stdout"
callgrind_annotate --inclusive=yes --threshold=100 "$work/out" >"$work/annotated"
count() {
    awk -v f="$1" '$1 ~ /^[0-9,]+$/ && ($0 ~ ":" f "([ (]|$)" || $0 ~ " " f " ") {
        gsub(",", "", $1); print $1; exit }' "$work/annotated"
}
path=$(count bench_path)
baseline=$(count bench_baseline)
[[ -n $path && -n $baseline ]] || { echo "no counts found" >&2; exit 1; }
awk -v p="$path" -v b="$baseline" 'BEGIN {
    printf "path      %10.2f M instructions\nbaseline  %10.2f M instructions\nratio     %10.2f\n",
        p / 1e6, b / 1e6, p / b }'
path_part=$(count bench_path_part)
baseline_part=$(count bench_baseline_part)
if [[ -n $path_part && -n $baseline_part ]]; then
    awk -v p="$path_part" -v b="$baseline_part" 'BEGIN {
        printf "path part      %10.2f M instructions\nbaseline part  %10.2f M instructions\n" \
            "ratio of parts %10.2f\n", p / 1e6, b / 1e6, p / b }'
fi
