#!/usr/bin/env bash
# Runs a test executable; runs it again only when LeakSanitizer's tracer died
# at the process's exit after GoogleTest had reported every test passed. That
# crash is the tracer's, not the test's; any other failure stands.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
attempt=1
while :; do
    "$@" >"$out" 2>&1
    status=$?
    cat "$out"
    [ "$status" -eq 0 ] && exit 0
    grep -qE 'Tracer caught signal|LeakSanitizer has encountered a fatal error' "$out" || exit "$status"
    grep -q '^\[  PASSED  \]' "$out" || exit "$status"
    grep -q '^\[  FAILED  \]' "$out" && exit "$status"
    [ "$attempt" -ge 3 ] && exit "$status"
    attempt=$((attempt + 1))
    echo "lsan_rerun: LeakSanitizer's tracer died after the tests passed; run $attempt"
done
