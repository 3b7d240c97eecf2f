#!/usr/bin/env bash
# Start-up to the first painted main window against a one-label Qt window: instructions
# (callgrind, whole processes) and peak memory. Not a test: it prints figures.
#
#   bench/startup.sh [build/bench]
#
# Uses QT_QPA_PLATFORM as set (offscreen when unset); a real display (xcb on Xvfb) adds the
# X connection to both sides.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$here/build/bench}
bench=$dir/bench_startup
label=$dir/bench_startup_label
[[ -x $bench && -x $label ]] || { echo "bench_startup(_label) not found in $dir" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/bench/common.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_DATA_HOME=$work/data HOME=$work XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/program" "$work/run"
chmod 700 "$work/run"
"$bench" "$work/program" # the first start creates the folders and the settings file

i_program=$(Instructions "$bench" "$work/program")
i_label=$(Instructions "$label")
m_program=$(Peak_Kb "$bench" "$work/program")
m_label=$(Peak_Kb "$label")

echo "start-up to the first paint, platform $QT_QPA_PLATFORM; instructions (callgrind)"
echo "main window       $(millions "$i_program")   peak $((m_program / 1024)) MB"
echo "one-label window  $(millions "$i_label")   peak $((m_label / 1024)) MB"
echo "ratio             $(ratio "$i_program" "$i_label")   (goal: at most 2)"
