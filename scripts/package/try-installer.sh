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

# A Wine prefix of its own, made afresh: a machine the program was never installed on.
export WINEPREFIX=${SW38591_INSTALL_PREFIX:-$(dirname "${WINEPREFIX:-$HOME/.cache/sw38591/wine}")/wine-installer}
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

# The installer proposes %LOCALAPPDATA%\Programs; for an administrator (as everyone is under
# Wine) CPack's script installs for all users, where that folder is %ProgramData%\Programs.
candidates=()
for var in LOCALAPPDATA ProgramData; do
    d=$("$wine" cmd /c "echo %$var%" 2>/dev/null | tr -d '\r')
    candidates+=("$(winepath -u "$d\\Programs\\SW38591" 2>/dev/null)")
done
rm -rf "${candidates[@]}"

echo "== silent install: $(basename "$installer") /S"
"$wine" "$installer" /S
dir=
for d in "${candidates[@]}"; do [[ -f $d/sw38591-cli.exe ]] && dir=$d; done
[[ -n $dir && -f $dir/sw38591.exe ]] || fail "nothing installed in ${candidates[*]}"
dir_win=$(winepath -w "$dir" 2>/dev/null)
for f in LANGUAGE/Deutsch.lng platforms/qwindows.dll translations/qtbase_de.qm \
    sw38591-report.dll sw38591-net.dll sw38591-print.dll; do
    [[ -f $dir/$f ]] || fail "incomplete: no $f in $dir"
done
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
# The report's PDF comes from sw38591-report.dll, which the command line loads from its folder;
# it draws through the platform plugin installed with it (platforms/qwindows.dll).
env -u WINEQT_QPA_PLATFORM -u QT_QPA_PLATFORM WINEPATH= "$wine" "$dir/sw38591-cli.exe" report "$(winepath -w "$conf")" --pdf "$(winepath -w "$conf")\\report.pdf"
[[ $(head -c 5 "$conf/report.pdf") == %PDF- ]] || fail "no PDF report made in the installed folder"
echo "PDF report made in the installed folder"

echo "== silent uninstall"
# The uninstaller hands over to a copy of itself and returns at once.
"$wine" "$dir/Uninstall.exe" /S
for _ in $(seq 120); do [[ -f $dir/sw38591.exe ]] || break; sleep 1; done
[[ ! -f $dir/sw38591.exe && ! -f $dir/sw38591-cli.exe ]] || fail "programs left after uninstall"
[[ -f $conf/bin/bank1.bin && -f $conf/ParGen.xml ]] || fail "PROJECTS was removed"
echo "uninstalled; PROJECTS kept: $(cd "$dir" && find . -type f | sort | tr '\n' ' ')"
rm -rf "$dir"
