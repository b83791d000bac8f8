#!/usr/bin/env bash
# Makes a release build in build/release (which runs every asset generator)
# and starts the game on its main menu.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
install_missing_packages

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFUSELING_TESTS=OFF -DFUSELING_BENCH=OFF
cmake --build build/release -j "$(nproc)"

# Before there were menus, run.sh added development/skipmenu=true to the
# settings and left a stamp saying so. Take back only that key; a player's own
# skipmenu setting stays.
ini=data/game.ini
stamp=build/release/skipmenu-written-by-run.sh
if [ -f "$stamp" ]; then
    sed -i '/^skipmenu=true$/d' "$ini" 2>/dev/null || true
    rm -f "$stamp"
fi

# menu.ini, history.tq and data/game.ini are found relative to the working directory.
exec build/release/fuseling "$@"
