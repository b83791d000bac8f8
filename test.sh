#!/usr/bin/env bash
# Installs what is missing, builds build/test with AddressSanitizer and
# UndefinedBehaviorSanitizer (plus the fuzz targets) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
install_missing_packages

jobs=$(nproc)
cmake -S . -B build/test -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DFUSELING_SANITIZE=ON \
    -DFUSELING_FUZZ=ON
# Headers that the source globs pick up later do not re-trigger moc by themselves.
find build/test -path "*_autogen/timestamp" -delete
cmake --build build/test -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# llvmpipe draws on the calling thread: its worker threads made LeakSanitizer's
# tracer crash now and then at exit, and ctest runs the tests side by side anyway.
export LP_NUM_THREADS=0
cd build/test
# LeakSanitizer's tracer still dies now and then at a test's exit ("Tracer caught
# signal 11", "LeakSanitizer has encountered a fatal error"), failing a test that
# passed; on a loaded machine twice in a row at times: a failed test runs twice more.
retry=(--repeat until-pass:3)
# GL tests open real windows; without a display they get a virtual screen large enough for them.
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 2560x1440x24" ctest --output-on-failure -j "$jobs" "${retry[@]}"
else
    ctest --output-on-failure -j "$jobs" "${retry[@]}"
fi

# The computer players' threads, under ThreadSanitizer in a build of their own.
cd ../..
JOBS="$jobs" tools/tsan.sh
