#!/usr/bin/env bash
# Sets up and builds the game alone (the game and the sheet tool with the shipped resources, not the
# tests), then starts it in a window. Extra arguments go to the game. Without a display it says so and
# shows a headless run to try instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset play ${JOBS:+-j "$JOBS"}

GAME=build/release/bin/zorvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    case " $* " in
        *" --headless "* | *" --notifications "* | *" --help "* | *" --version "*) exec "$GAME" "$@" ;;
    esac
    cat <<MESSAGE
play: the game is built, but there is no display (DISPLAY and WAYLAND_DISPLAY are unset), so no window
can open. Try it headless on a throwaway save: a scripted player plays ten game minutes, with a progress
line on the terminal and a report at the end:

    $GAME --headless --new-game --autoplay --minutes 10 --ads complete --report report.json

MESSAGE
    exit 0
fi
exec "$GAME" "$@"
