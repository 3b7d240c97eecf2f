#!/usr/bin/env bash
# Wall time and peak memory of `sw38591-cli compose` on a synthetic firmware against `cp` of
# the same file and `cp` followed by an fsync of the copy. Not a test: it prints figures.
#
#   bench/compose_wall.sh [path/to/sw38591-cli] [megabytes] [runs]
#
# Defaults: build/bin/sw38591-cli, 40 MB, 7 runs (the median is shown). On a busy machine
# wall times wander; bench/compose_instructions.sh counts instructions instead.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cli=${1:-${SW38591_CLI:-$here/build/bin/sw38591-cli}}
megabytes=${2:-40}
runs=${3:-7}
[[ -x $cli ]] || { echo "sw38591-cli not found at $cli" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/bench/common.sh"

conf=$work/PROJECTS/A
mkdir -p "$conf/bin" "$work/MASTER"
fw=$work/MASTER/sx38591.sx
Synthetic_Firmware "$megabytes" "$fw"
Compiled_Banks "$cli" "$conf"

compose() { "$cli" compose "$conf" --firmware "$fw" --out "$work/composed.sx"; }
copy() { cp "$fw" "$work/copy.sx"; }
copy_sync() { cp "$fw" "$work/copy.sx" && sync "$work/copy.sx"; }

compose >/dev/null # warms the file cache
t_compose=$(Median_Us "$runs" compose)
t_copy=$(Median_Us "$runs" copy)
t_sync=$(Median_Us "$runs" copy_sync)
c_compose=$(Median_Cpu_Us "$runs" "$cli" compose "$conf" --firmware "$fw" --out "$work/composed.sx")
c_copy=$(Median_Cpu_Us "$runs" cp "$fw" "$work/copy.sx")
m_compose=$(Peak_Kb "$cli" compose "$conf" --firmware "$fw" --out "$work/composed.sx")
m_program=$(Peak_Kb "$cli" --version)
m_copy=$(Peak_Kb cp "$fw" "$work/copy.sx")

echo "firmware: $(stat -c %s "$fw") bytes; median of $runs runs; load $(cut -d' ' -f1 /proc/loadavg)"
echo "sw38591-cli compose  $(ms "$t_compose")   peak $((m_compose / 1024)) MB ($(((m_compose - m_program) / 1024)) MB above the program's own start, $((m_program / 1024)) MB)"
echo "cp                   $(ms "$t_copy")   peak $((m_copy / 1024)) MB"
echo "cp + fsync           $(ms "$t_sync")"
echo "processor time (user + system): compose $(ms "$c_compose"), cp $(ms "$c_copy")"
echo "compose / cp         $(ratio "$t_compose" "$t_copy")"
echo "compose / cp+fsync   $(ratio "$t_compose" "$t_sync")   (goal: at most 2 from 4 MB up)"
