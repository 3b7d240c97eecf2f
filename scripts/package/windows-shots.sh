#!/usr/bin/env bash
# Screenshots of the Windows program under Wine (run by scripts/windows.sh shots, which starts
# Xvfb, a window manager and sets up Wine): the main window, the settings editor and the
# receive frames editor of an example configuration, grabbed from the X screen.
# Usage: windows-shots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=$(command -v wine64 || command -v wine)
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT

cmake --install "$build" --prefix "$program/SW38591" >/dev/null
dir=$program/SW38591
conf="$dir/PROJECTS/Line 1"
mkdir -p "$conf"
cp "$here"/tests/data/compiler/one_row_each/*.xml "$conf/"
sed -i 's/<J1939_Device_ID>0</<J1939_Device_ID>128</' "$conf/ParGen.xml"
# The example of the Linux pictures (scripts/screenshots/screenshots.cpp).
cat > "$conf/Receive_Frame.xml" <<'XML'
<Receive_Frames><row DataPage="0" PGN="61444" SA="0" TransportProtocol="N" StartByte="0" NumBytes="8" Delete="N" OnRequest="N" OnReq_Time="0" Mnemonic="Engine speed"/><row DataPage="0" PGN="65262" SA="0" TransportProtocol="N" StartByte="0" NumBytes="4" Delete="Y" OnRequest="N" OnReq_Time="0" Mnemonic="Coolant temp"/><row DataPage="0" PGN="65263" SA="0" TransportProtocol="N" StartByte="2" NumBytes="2" Delete="Y" OnRequest="N" OnReq_Time="0" Mnemonic="Oil pressure"/><row DataPage="0" PGN="65265" SA="0" TransportProtocol="N" StartByte="1" NumBytes="2" Delete="N" OnRequest="N" OnReq_Time="0" Mnemonic="Vehicle speed"/><row DataPage="0" PGN="65257" SA="0" TransportProtocol="N" StartByte="0" NumBytes="8" Delete="N" OnRequest="Y" OnReq_Time="1000" Mnemonic="Fuel used"/></Receive_Frames>
XML
cat > "$dir/Tessaform.xml" <<'XML'
<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd><lastlang><language>English</language></lastlang><lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>
XML

mkdir -p "$out"
WINEPATH= "$wine" "$dir/sw38591.exe" >/dev/null 2>&1 &
app=$!
shot() { # WINDOW_NAME FILE
    local id=
    for _ in $(seq 120); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [[ -n $id ]] && break
        sleep 0.5
    done
    [[ -n $id ]] || { echo "no window \"$1\"" >&2; return 1; }
    xdotool windowactivate --sync "$id" 2>/dev/null || true
    sleep 2
    import -window "$id" -frame "$out/$2"
    echo "written: $out/$2"
}
main_title='Configurator SW38591'
shot "$main_title" windows_main_window.png
xdotool key alt+2
shot 'Set Communication' windows_settings_editor.png
xdotool key Escape
sleep 1
xdotool key alt+3
shot 'Receive J1939' windows_receive_frames_editor.png
xdotool key Escape
sleep 1
# Ctrl+Q closes the configurator (it writes its settings into the scratch folder).
xdotool key ctrl+q
for _ in $(seq 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.5; done
kill -0 "$app" 2>/dev/null && "$wine" taskkill /f /im sw38591.exe >/dev/null 2>&1 || true
