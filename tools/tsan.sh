#!/usr/bin/env bash
# Builds the computer players', the network client's and the sound tests, the
# texture pool's two-thread test, the lens flares' loader-thread test and the menu's
# tests, whose pages are decoded on threads of their own, with ThreadSanitizer in
# build/tsan (it cannot share a binary with AddressSanitizer) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${JOBS:-$(nproc)}
cmake -S . -B build/tsan -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DFUSELING_TSAN=ON \
    -DFUSELING_SANITIZE=OFF \
    -DFUSELING_FUZZ=OFF \
    -DFUSELING_BENCH=OFF
# The test executables of the folders tests/bots, tests/client and tests/audio themselves
# (not their subfolders), which are the ones run below.
targets=$(cd tests && ls bots/*_test.cpp client/*_test.cpp audio/*_test.cpp | sed 's|/|_|; s|\.cpp$||')
targets="$targets engine_render_textures_texture_threads_test game_effects_gl_flare_threads_test menu_menu_test"
cmake --build build/tsan -j "$jobs" --target $targets

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp ${TSAN_OPTIONS:-}"
source tools/test_session.sh
# llvmpipe draws on the calling thread, so only the test's own threads meet.
export LP_NUM_THREADS=0
cd build/tsan
# The flare test draws into a window; without a display it gets a virtual one.
run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x720x24" "$@"
    else
        "$@"
    fi
}
# The disk output plays a 256-frame block every 5.8 ms of real time, which the
# instrumented mixer cannot keep up with: its clock runs at a fifth of that.
export SDL_DISKAUDIODELAY="${SDL_DISKAUDIODELAY:-29}"
run ctest --output-on-failure -j "$jobs" -R '^(bots|client|audio)\.|^engine_render_textures\.TexturePoolThreads$|^game_effects_gl\.LensFlareThreads$|^menu\.MenuTest$'
