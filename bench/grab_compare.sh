#!/usr/bin/env bash
# Compares the look of two builds: both grab_windows programs picture every window in the same
# situations (no configuration; a configuration open in English, Deutsch and Français; the
# language switched while the dialogs are still hidden), then ImageMagick's compare counts the
# differing pixels of each pair. Not a test: it prints the pairs that differ.
#
#   bench/grab_compare.sh OLD_GRAB_WINDOWS NEW_GRAB_WINDOWS [KEEP_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
(($# >= 2)) || { echo "usage: grab_compare.sh OLD NEW [KEEP_FOLDER]" >&2; exit 2; }
command -v compare >/dev/null || { echo "compare not found (Debian package imagemagick)" >&2; exit 2; }
old=$(realpath "$1") new=$(realpath "$2")
work=${3:-$(mktemp -d)}
[[ -n ${3:-} ]] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
export QT_QPA_PLATFORM=offscreen HOME=$work/home XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
conf=$here/tests/data/compiler/one_row_each
scenarios=("plain" "english $conf English" "deutsch $conf Deutsch" "francais $conf Français"
           "switched $conf English Deutsch")

# Grab BINARY OUT ARGS...: one run in a fresh program folder of the same name each time, since
# the folder's name shows in some windows.
Grab() {
    local bin=$1 out=$2
    shift 2
    rm -rf "$work/program" "$work/data" "$out"
    mkdir -p "$work/program"
    (($# >= 2)) && cp -r "$here/LANGUAGE" "$work/program/"
    "$bin" "$work/program" "$out" "$@" >"$out.log" 2>&1
}

differ=0
for s in "${scenarios[@]}"; do
    read -r name args <<<"$s"
    # shellcheck disable=SC2086
    Grab "$old" "$work/old_$name" $args
    # shellcheck disable=SC2086
    Grab "$new" "$work/new_$name" $args
    count=0
    for a in "$work/old_$name"/*.png; do
        b=$work/new_$name/$(basename "$a")
        count=$((count + 1))
        if [[ ! -f $b ]]; then
            echo "$name: $(basename "$a") missing in the new build"
            differ=1
        elif ! n=$(compare -metric AE "$a" "$b" null: 2>&1) || [[ $n != 0 ]]; then
            echo "$name: $(basename "$a") differs in $n pixels"
            differ=1
        fi
    done
    [[ $(ls "$work/new_$name" | wc -l) == "$count" ]] || { echo "$name: the new build made other pictures"; differ=1; }
    echo "$name: $count pictures compared"
done
((differ == 0)) && echo "identical"
exit $differ
