#!/usr/bin/env bash
# The rerun wrapper runs a test again only after LeakSanitizer's tracer died
# behind a passed run; every other failure fails at once.
set -u
wrapper="$(dirname "$0")/lsan_rerun.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

# A fake test executable: prints the given outputs, one per run, and exits with
# the given codes, one per run; counts its runs.
fake() {
    cat >"$work/fake" <<FAKE
#!/usr/bin/env bash
n=\$(cat "$work/runs" 2>/dev/null || echo 0); n=\$((n + 1)); echo \$n >"$work/runs"
outputs=($1); codes=($2)
printf '%b\n' "\${outputs[\$((n - 1))]}"
exit \${codes[\$((n - 1))]}
FAKE
    chmod +x "$work/fake"
    rm -f "$work/runs"
}

expect() { # name, expected status, expected runs
    "$wrapper" "$work/fake" >"$work/out" 2>&1
    local status=$? runs
    runs=$(cat "$work/runs")
    if [ "$status" -ne "$2" ] || [ "$runs" -ne "$3" ]; then
        echo "FAIL $1: status $status (want $2), runs $runs (want $3)"
        failures=$((failures + 1))
    else
        echo "ok   $1"
        passes=$((passes + 1))
    fi
}

passed='[==========]\n[  PASSED  ] 3 tests.'
tracer='Tracer caught signal 11\n==1==LeakSanitizer has encountered a fatal error.'
failed='[  FAILED  ] Suite.Case\n[  PASSED  ] 2 tests.'

fake "'$passed'" "0"
expect "a passing run runs once" 0 1
fake "'$failed'" "1"
expect "a failed assertion fails at once" 1 1
fake "'$passed\n$tracer' '$passed'" "1 0"
expect "a tracer crash after passed tests runs again" 0 2
fake "'$failed\n$tracer'" "1"
expect "a tracer crash after a failed test fails at once" 1 1
fake "'[ RUN      ] Suite.Case\n$tracer'" "1"
expect "a tracer crash before the tests passed fails at once" 1 1
fake "'$passed\nERROR: AddressSanitizer: heap-use-after-free'" "1"
expect "a sanitizer report after passed tests fails at once" 1 1
fake "'$passed\n$tracer' '$passed\n$tracer' '$passed\n$tracer'" "1 1 1"
expect "three tracer crashes in a row fail" 1 3

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
