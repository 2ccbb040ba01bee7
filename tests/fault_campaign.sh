#!/bin/sh
# The fault-injection campaign: the real program runs on the sample CD set with its answers on
# a pipe, once cleanly and then once for every failing call that the shim can inject: the Nth
# call of each family (open, read, write, pwrite, fsync, close, stat, readdir with fdopendir,
# getcwd, rename, link, truncate, unlink, lock), for every N up to the family's count in the
# clean run, failing with EIO, ENOSPC, EINTR and EACCES.
# After each run:
#   - no crash and no hang (a time limit, no signal, no sanitizer report);
#   - exit 2 comes with a failure message line (on standard output or standard error);
#   - a fault of EINTR gives the clean run's output and files;
#   - exit 0 gives the clean run's files (a failure is never reported as success);
#   - every record echoed on standard output is on disk in DIR.LST as the clean run wrote it.
#   fault_campaign.sh KARVEX SHIM SOURCE_DIR
set -u
karvex=$1
shim=$2
source=$3
# LD_PRELOAD splits at blanks, and a checkout's path may hold one: the shim is named by its file
# name and found in its folder.
shim_name=$(basename "$shim")
shim_dir=$(dirname "$shim")

work=$(mktemp -d /tmp/karvex-faults-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples/cdset" "$work/cdset"
mkdir "$work/board" "$work/clean"
printf 'y\r2\r../cdset/cd1\re\r../cdset/cd2\rf\r' >"$work/answers"
# A sanitizer runtime accepts the preloaded shim before it.
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
export ASAN_OPTIONS

# Runs the program once in the board folder; the environment is given as arguments, and only
# the program gets it (the shim is loaded into nothing else).
run() {
    rm -f "$work/board/DLPATH.LST" "$work/board/DIR.LST" "$work/board/DIR"
    # The answers come on a pipe, as a script gives them, not as a file: cat on purpose.
    # shellcheck disable=SC2002
    (cd "$work/board" && cat "$work/answers" |
        timeout 20 env "$@" "$karvex" >"$work/out" 2>"$work/err")
    echo $?
}

status=$(run LD_PRELOAD="$shim_name" LD_LIBRARY_PATH="$shim_dir" KARVEX_FAULT_COUNTS="$work/counts")
if [ "$status" -ne 0 ]; then
    echo "the clean run failed with $status" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
cp "$work/board/DLPATH.LST" "$work/board/DIR.LST" "$work/board/DIR" "$work/out" "$work/clean/"
if ! grep -q '^stat [1-9]' "$work/counts" 2>/dev/null; then
    echo "the shim counted no calls: it was not loaded" >&2
    exit 1
fi

runs=0
failures=0
exits0=0
exits1=0
exits2=0
fail() {
    failures=$((failures + 1))
    echo "FAIL $1 $2 #$3: $4" >&2
}
same_files() {
    cmp -s "$work/board/DLPATH.LST" "$work/clean/DLPATH.LST" &&
        cmp -s "$work/board/DIR.LST" "$work/clean/DIR.LST" &&
        cmp -s "$work/board/DIR" "$work/clean/DIR"
}

while read -r family count; do
    for error in EIO ENOSPC EINTR EACCES; do
        n=1
        while [ "$n" -le "$count" ]; do
            status=$(run LD_PRELOAD="$shim_name" LD_LIBRARY_PATH="$shim_dir" KARVEX_FAULT_CALL="$family" KARVEX_FAULT_AT="$n" \
                KARVEX_FAULT_ERRNO="$error")
            runs=$((runs + 1))
            case $status in
            0) exits0=$((exits0 + 1)) ;;
            1) exits1=$((exits1 + 1)) ;;
            2) exits2=$((exits2 + 1)) ;;
            *) fail "$family" "$error" "$n" "exit $status (crash, signal or hang)" ;;
            esac
            if grep -q -e 'Sanitizer' -e 'runtime error' "$work/err"; then
                fail "$family" "$error" "$n" "sanitizer report"
            fi
            if [ "$status" -eq 2 ] &&
                ! cat "$work/out" "$work/err" | grep -q ' in module KARVEX   at address '; then
                fail "$family" "$error" "$n" "exit 2 without a message line"
            fi
            if [ "$error" = EINTR ]; then
                if [ "$status" -ne 0 ] || ! same_files || ! cmp -s "$work/out" "$work/clean/out"
                then
                    fail "$family" "$error" "$n" "an interrupted call changed the run"
                fi
            elif [ "$status" -eq 0 ] && ! same_files; then
                fail "$family" "$error" "$n" "exit 0 with other files than the clean run"
            fi
            # The record echo ends with the DIR file's own line.
            echoed=$(tr '\r' '\n' <"$work/out" | grep -c '^\.\./CDSET/CD[12]\\DIR')
            bytes=$((echoed * 96))
            if [ "$echoed" -gt 0 ]; then
                if [ ! -f "$work/board/DIR.LST" ] ||
                    ! cmp -s -n "$bytes" "$work/board/DIR.LST" "$work/clean/DIR.LST" ||
                    [ "$(wc -c <"$work/board/DIR.LST")" -lt "$bytes" ]; then
                    fail "$family" "$error" "$n" "$echoed records echoed, not all on disk"
                fi
            fi
            n=$((n + 1))
        done
    done
done <"$work/counts"

echo "fault campaign: $runs runs (exit 0: $exits0, exit 1: $exits1, exit 2: $exits2)," \
    "$failures failed"
[ "$failures" -eq 0 ]
