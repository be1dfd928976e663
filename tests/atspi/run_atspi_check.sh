#!/usr/bin/env bash
# Runs kivrolen on a headless X server inside its own D-Bus session with the desktop's
# accessibility bus (at-spi2-core), and lets a screen reader's library, pyatspi under
# Debian's Python, find a record by its summary button's name, copy its password from
# the button's menu (read back with xclip), press it and read the User Name the detail
# pages then show. Usage: run_atspi_check.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xclip dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import pyatspi' || { echo "pyatspi is missing for /usr/bin/python3" >&2; exit 1; }

# An X server of its own, on a display no other server answers on, even one in another
# file-system namespace that shares the abstract socket namespace (as Xlib tries first).
answers() {
    /usr/bin/python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX)
try:
    s.connect("\0/tmp/.X11-unix/X" + sys.argv[1])
except OSError:
    sys.exit(1)' "$1"
}
display=""
for n in $(seq 100 149); do
    [[ -e "/tmp/.X$n-lock" ]] && continue
    answers "$n" && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do
        kill -0 "$xvfb" 2>/dev/null || break  # it lost the display to another
        if answers "$n"; then display=":$n"; break; fi
        sleep 0.05
    done
    if [[ -n "$display" ]]; then pids+=("$xvfb"); break; fi
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
done
[[ -n "$display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY="$display"

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/book"
chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS="detect_leaks=0"
cli="$build/kivrolen-cli"
"$cli" --book "$work/book/DATA.dat" init >/dev/null
"$cli" --book "$work/book/DATA.dat" add --destination "Deutsche Bank Online" --type "Online" --user "anna" \
    --password1 "s3cret" >/dev/null
"$cli" --book "$work/book/DATA.dat" add --destination "Mail" --type "Web" --user "bob" >/dev/null

export KIVROLEN_BOOK_DIR="$work/book" KIV_BUILD="$build" KIV_WORK="$work"
dbus-run-session -- bash -c '
    set -euo pipefail
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    sleep 1
    cd "$KIV_WORK/book"
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$KIV_BUILD/kivrolen" \
        >"$KIV_WORK/kivrolen.log" 2>&1 &
    program=$!
    status=0
    /usr/bin/python3 "'"$here"'/read_summary_button.py" || status=$?
    kill -TERM "$program" 2>/dev/null || true
    wait "$program" || { echo "kivrolen ended with $?" >&2; cat "$KIV_WORK/kivrolen.log" >&2; status=1; }
    kill "$launcher" 2>/dev/null || true
    exit "$status"
'
