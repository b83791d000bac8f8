#!/usr/bin/env bash
# Makes a release build in build/release and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
install_missing_packages

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFUSELING_TESTS=OFF -DFUSELING_BENCH=OFF
cmake --build build/release -j "$(nproc)"

# There are no menus yet: a newcomer starts straight in a round. The key is
# added only to a file that lacks it, and the stamp tells that run.sh wrote it.
ini=data/game.ini
if ! grep -qs '^skipmenu=' "$ini"; then
    if grep -qs '^\[development\]' "$ini"; then
        sed -i '/^\[development\]/a skipmenu=true' "$ini"
    else
        printf '[development]\nskipmenu=true\n' >> "$ini"
    fi
    echo "run.sh added development/skipmenu=true to $ini on $(date -u +%F)" > build/release/skipmenu-written-by-run.sh
fi

exec build/release/fuseling "$@"
