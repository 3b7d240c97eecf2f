#!/usr/bin/env bash
# The Windows program, built and tested on Debian 12 (as root): Qt for Windows x64 built with
# MinGW-w64, the project cross-built against it, the tests run under Wine, the ZIP and the NSIS
# installer made and tried under Wine, screenshots of the windows under Wine.
#
# Usage: bash scripts/windows.sh STAGE... [-- CTEST ARGUMENTS]   stages: qt build test package shots all
# Each stage does what the ones before it need when that is missing, and can be run again.
#
# Environment:
#   SW38591_QT_MINGW    Qt for Windows (default: ~/.cache/sw38591/qt6-mingw); the qt stage
#                       unpacks ../shared/toolchains/qt6-mingw-6.4.2.tar.xz there (checksum
#                       checked) or, without that archive, builds it from Debian's qt6-base source
#   SW38591_TOOLCHAINS  where the prebuilt archive is looked for (default: ../shared/toolchains)
#   BUILD_DIR           the Windows build (default: build-windows)
#   WINEPREFIX          Wine's folder (default: ~/.cache/sw38591/wine)
#   SW38591_DISPLAY     the X display Wine uses (default: a private Xvfb on :94)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/sw38591
qt=${SW38591_QT_MINGW:-$cache/qt6-mingw}
toolchains=${SW38591_TOOLCHAINS:-$here/../shared/toolchains}
build=${BUILD_DIR:-$here/build-windows}
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
# Paths below the tree as relative ones: a fresh clone elsewhere (CI) finds ccache's objects.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$here}
# The test programs' precompiled Qt headers are cached only with these.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
qt_version=6.4.2
archive=qt6-mingw-$qt_version.tar.xz
mingw_gcc_dir=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix 2>/dev/null | sort -V | tail -1 || true)

say() { printf '== %s\n' "$*"; }

need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        say "installing ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
    mingw_gcc_dir=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix 2>/dev/null | sort -V | tail -1 || true)
}

# --- qt -------------------------------------------------------------------------------------
stage_qt() {
    if [[ -f $qt/lib/cmake/Qt6/Qt6Config.cmake ]]; then
        say "Qt for Windows: $qt"
        qt_translations
        return
    fi
    need_packages g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build xz-utils \
        qt6-base-dev qt6-base-dev-tools
    mkdir -p "$(dirname "$qt")"
    if [[ -f $toolchains/$archive ]]; then
        say "unpacking $toolchains/$archive into $qt"
        (cd "$toolchains" && sha256sum --quiet -c "$archive.sha256")
        local tmp
        tmp=$(mktemp -d "$(dirname "$qt")/unpack.XXXXXX")
        tar -xJf "$toolchains/$archive" -C "$tmp"
        rm -rf "$qt"
        mv "$tmp/qt6-mingw" "$qt"
        rmdir "$tmp"
    else
        build_qt
    fi
    qt_translations
}

# Qt's own texts (standard buttons, the file dialog) in the shipped languages: the catalogues
# are the same files on every system, and qt6-base's source has none, so Debian's of the same
# Qt version go where the install rules and the tests look.
qt_translations() {
    local lang
    for lang in de es fr it; do
        [[ -f $qt/translations/qtbase_$lang.qm ]] && continue
        need_packages qt6-translations-l10n
        mkdir -p "$qt/translations"
        cp "/usr/share/qt6/translations/qtbase_$lang.qm" "$qt/translations/"
    done
}

# Qt's own sources as Debian ships them, cross-built for MinGW (about half an hour on two
# cores). Downloads nothing outside Debian's archive.
build_qt() {
    need_packages dpkg-dev
    local work=$cache/qt-build-$qt_version
    say "building Qt $qt_version for Windows from Debian's qt6-base source in $work"
    mkdir -p "$work"
    if [[ ! -d $work/qtsrc/qt6-base-$qt_version+dfsg ]]; then
        if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/; then
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                > /etc/apt/sources.list.d/qt-src.sources
            apt-get update -qq
        fi
        mkdir -p "$work/qtsrc"
        (cd "$work/qtsrc" && apt-get source "qt6-base=$qt_version+dfsg-10")
    fi
    rm -rf "$work/qt-build"
    # direct2d stays on: without it Qt6PrintSupport.dll does not link in 6.4.2. Tablet events
    # off: Debian's source drops the header they need. Qt's bundled third-party code is
    # compiled in, since Debian has no MinGW builds of those libraries.
    cmake -S "$work/qtsrc/qt6-base-$qt_version+dfsg" -B "$work/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$qt" -DBUILD_SHARED_LIBS=ON -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_tabletevent=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF \
        -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_freetype=ON
    cmake --build "$work/qt-build" -j"$(nproc)"
    cmake --install "$work/qt-build"
}

# --- build ----------------------------------------------------------------------------------
stage_build() {
    stage_qt
    need_packages g++-mingw-w64-x86-64-posix cmake ninja-build qt6-base-dev qt6-base-dev-tools \
        wine64 wine
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
        -DSW38591_WINDOWS_RUNTIME="$mingw_gcc_dir;/usr/x86_64-w64-mingw32/lib" \
        -DSW38591_NSIS_TARGET=amd64-unicode >/dev/null
    cmake --build "$build" -j"$(nproc)"
}

# The build as it stands, made or brought up to date.
ensure_build() {
    if [[ -f $build/build.ninja ]]; then
        stage_qt
        cmake --build "$build" -j"$(nproc)"
    else
        stage_build
    fi
}

# --- Wine -----------------------------------------------------------------------------------
# Z:\... for a path of this machine.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

xvfb_pid=
start_display() {
    open_display
    # Wine's own services start with the first program and inherit its output: started by a
    # test, they would hold ctest's pipe open until the wineserver ends, and that test would
    # time out after it has finished.
    wine cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}
open_display() {
    if [[ -n ${SW38591_DISPLAY:-} ]]; then
        export DISPLAY=$SW38591_DISPLAY
        return
    fi
    need_packages xvfb
    local n=94
    while [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    trap stop_display EXIT
}
stop_display() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    [[ -n ${wm_pid:-} ]] && kill "$wm_pid" 2>/dev/null || true
}

# Wine hands WINEQT_X to a Windows program as QT_X; the offscreen platform on Windows finds
# fonts only in QT_QPA_FONTDIR; QtTest writes to the debugger channel unless told otherwise.
wine_environment() {
    need_packages wine64 wine fonts-dejavu-core xvfb
    mkdir -p "$WINEPREFIX"
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        say "making the Wine prefix $WINEPREFIX"
        wineboot -i >/dev/null 2>&1 || true
        wineserver -w || true
    fi
    # A wineserver that stays between the programs: a start then takes a fraction of a second
    # instead of several.
    wineserver -p 60 2>/dev/null || true # already running: kept
    export WINEQT_QPA_PLATFORM=${WINEQT_QPA_PLATFORM:-offscreen}
    # Only the sans-serif and monospaced faces: where the Windows font a widget asks for is
    # missing, any face of the folder may stand in, and a serif one is wider than the layouts
    # are made for (on Windows, Segoe UI).
    mkdir -p "$cache/fonts"
    local face
    for face in DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold; do
        ln -sf "/usr/share/fonts/truetype/dejavu/$face.ttf" "$cache/fonts/$face.ttf"
    done
    export WINEQT_QPA_FONTDIR=$(winpath "$cache/fonts")
    export WINEQT_FORCE_STDERR_LOGGING=1
    export WINEPATH="$(winpath "$qt/bin");$(winpath "$mingw_gcc_dir");$(winpath /usr/x86_64-w64-mingw32/lib)"
}

# --- test -----------------------------------------------------------------------------------
stage_test() {
    ensure_build
    wine_environment
    start_display
    say "the tests under Wine (DISPLAY=$DISPLAY)"
    (cd "$build" && ctest --output-on-failure -j"$(nproc)" -LE 'linux-only|wine-skip' \
        --timeout 600 "${CTEST_ARGS[@]}")
}

# --- package --------------------------------------------------------------------------------
stage_package() {
    ensure_build
    need_packages nsis zip
    wine_environment
    start_display
    rm -f "$build"/sw38591-*-win64.zip "$build"/sw38591-*-win64.exe
    (cd "$build" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
    local zip installer
    zip=$(ls "$build"/sw38591-*-win64.zip)
    installer=$(ls "$build"/sw38591-*-win64.exe)
    say "made $zip and $installer"
    bash "$here/scripts/package/try-installer.sh" "$installer" "$here"
}

# --- shots ----------------------------------------------------------------------------------
stage_shots() {
    ensure_build
    need_packages openbox xdotool imagemagick
    wine_environment
    unset WINEQT_QPA_PLATFORM
    start_display
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    sleep 1
    bash "$here/scripts/package/windows-shots.sh" "$build" "$here/docs"
}

# Arguments after -- go to ctest: windows.sh test -- -R tst_windows
CTEST_ARGS=()
stages=()
while (($#)); do
    if [[ $1 == -- ]]; then
        shift
        CTEST_ARGS=("$@")
        break
    fi
    stages+=("$1")
    shift
done
((${#stages[@]})) || stages=(all)
for stage in "${stages[@]}"; do
    case $stage in
        qt) stage_qt ;;
        build) stage_build ;;
        test) stage_test ;;
        package) stage_package ;;
        shots) stage_shots ;;
        all) stage_qt; stage_build; stage_test; stage_package; stage_shots ;;
        *) echo "usage: $0 qt|build|test|package|shots|all ..." >&2; exit 2 ;;
    esac
done
