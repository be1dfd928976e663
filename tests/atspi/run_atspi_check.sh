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

# The X server picks a free display and tells it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=("$!")
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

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
exec 3>&-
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
