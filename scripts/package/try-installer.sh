#!/usr/bin/env bash
# Tries the Windows installer under Wine (run by scripts/windows.sh package, which sets up Wine):
# a silent install, the installed command line's version and a compilation there, then a silent
# uninstall that leaves the user's configurations (PROJECTS) in place.
# Usage: try-installer.sh INSTALLER.exe REPOSITORY
set -euo pipefail
installer=$1
repo=$2
wine=$(command -v wine64 || command -v wine)
fail() { echo "installer check: $*" >&2; exit 1; }

local_appdata=$("$wine" cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
dir_win="$local_appdata\\Programs\\SW38591"
dir=$(winepath -u "$dir_win" 2>/dev/null)
rm -rf "$dir"

echo "== silent install: $(basename "$installer") /S"
"$wine" "$installer" /S
wineserver -w
[[ -f $dir/sw38591-cli.exe && -f $dir/sw38591.exe ]] || fail "nothing installed in $dir"
[[ -f $dir/LANGUAGE/Deutsch.lng && -f $dir/platforms/qwindows.dll ]] || fail "incomplete: $dir"
echo "installed into $dir_win"

# The installed programs find their DLLs beside them, not on WINEPATH.
version=$(WINEPATH= "$wine" "$dir/sw38591-cli.exe" --version | tr -d '\r')
echo "installed sw38591-cli.exe --version: $version"
[[ -n $version ]] || fail "no version printed"

conf="$dir/PROJECTS/Installed check"
mkdir -p "$conf"
cp "$repo"/tests/data/compiler/one_row_each/*.xml "$conf/"
WINEPATH= "$wine" "$dir/sw38591-cli.exe" compile "$(winepath -w "$conf")"
cmp "$conf/bin/bank1.bin" "$repo/tests/data/compiler/one_row_each/expected/bank1.bin" \
    || fail "bank1.bin differs from the Linux build's"
cmp "$conf/bin/bank2.bin" "$repo/tests/data/compiler/one_row_each/expected/bank2.bin" \
    || fail "bank2.bin differs from the Linux build's"
echo "compiled in the installed folder: both bank files as expected"

echo "== silent uninstall"
"$wine" "$dir/Uninstall.exe" /S
wineserver -w
for _ in $(seq 30); do [[ -f $dir/sw38591.exe ]] || break; sleep 1; done
[[ ! -f $dir/sw38591.exe && ! -f $dir/sw38591-cli.exe ]] || fail "programs left after uninstall"
[[ -f $conf/bin/bank1.bin && -f $conf/ParGen.xml ]] || fail "PROJECTS was removed"
echo "uninstalled; PROJECTS kept: $(cd "$dir" && find . -type f | sort | tr '\n' ' ')"
rm -rf "$dir"
