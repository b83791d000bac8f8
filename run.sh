#!/usr/bin/env bash
# Makes a release build in build/release and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
install_missing_packages

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DFUSELING_TESTS=OFF -DFUSELING_BENCH=OFF
cmake --build build/release -j "$(nproc)"

if [ ! -x build/release/fuseling ]; then
    echo "run.sh: there is no game client to start; only the libraries and tests are built." >&2
    exit 1
fi
exec build/release/fuseling "$@"
