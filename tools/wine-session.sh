# Shared by the scripts that run the Windows programs under wine; sourced.
#
#   wine_missing              prints what of wine is not installed (nothing: all there)
#   start_wine_session DIR    a prefix of our own in DIR/wine-prefix, its server
#                             running until the calling script ends

wine_missing() {
    local missing=""
    command -v wine >/dev/null 2>&1 || missing="$missing wine"
    [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1 || missing="$missing wine64"
    [ -x /usr/lib/wine/wine ] || missing="$missing wine32:i386"
    printf '%s' "$missing"
}

WINE_INSTALL_LINE="tools/ensure-packages.sh windows (as root), which runs: $(
    "$(dirname "${BASH_SOURCE[0]}")/ensure-packages.sh" --line windows)"

start_wine_session() {
    # No dialogs for the .NET and HTML runtimes the prefix lacks.
    export WINEPREFIX="$1/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    # The server and the services it starts outlive the first program; started
    # here, they hold none of our pipes open. They end when we do.
    # A new prefix has no server yet: wineboot starts it. Neither step fails
    # the caller; a broken wine shows in the first program it runs.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    trap 'wineserver -k </dev/null >/dev/null 2>&1' EXIT
    if [ -d "$WINEPREFIX/drive_c" ]; then
        wineboot </dev/null >/dev/null 2>&1 || true
    else
        echo "creating the wine prefix $WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1 || true
    fi
}
