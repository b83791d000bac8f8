#pragma once

// For a loop that treats every sample alike: it gives a fuzzer nothing to steer
// by, while tracing its comparisons costs a call per sample in every fuzzing
// build, the sanitized test build included. Memory checks stay.
#if defined(__clang__)
#define FUSELING_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define FUSELING_NO_COVERAGE
#endif
