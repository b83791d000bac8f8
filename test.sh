#!/usr/bin/env bash
# Installs what is missing, builds build/test with AddressSanitizer and
# UndefinedBehaviorSanitizer (plus the fuzz targets) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
install_missing_packages

jobs=$(nproc)
# Line tables are all the sanitizers' reports need; full debug info only costs compile and link time.
cmake -S . -B build/test -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DFUSELING_SANITIZE=ON \
    -DFUSELING_FUZZ=ON
cmake --build build/test -j "$jobs"

# intercept_tls_get_addr=0: the leak checker's guess at where a dynamic thread-local
# block lies takes some heap blocks for an old C library's layout, and its tracer then
# crashed reading a made-up range. The blocks stay reachable from the thread's static
# thread-local storage, which is still scanned.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
source tools/test_session.sh
# llvmpipe draws on the calling thread: its worker threads made LeakSanitizer's
# tracer crash now and then at exit, and ctest runs the tests side by side anyway.
export LP_NUM_THREADS=0
cd build/test
# Every test runs once. tests/common/lsan_rerun.sh starts each GoogleTest suite and
# runs it again only when LeakSanitizer's tracer died after all its tests passed.
# GL tests open real windows; without a display they get a virtual screen large enough for them.
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 2560x1440x24" ctest --output-on-failure -j "$jobs"
else
    ctest --output-on-failure -j "$jobs"
fi

# The computer players' threads, under ThreadSanitizer in a build of their own.
cd ../..
JOBS="$jobs" tools/tsan.sh
