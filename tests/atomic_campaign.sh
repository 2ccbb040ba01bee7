#!/bin/sh
# The all-or-nothing run (--atomic --graphics) on the sample CD set, over a board whose four
# lists an earlier run of one CD wrote, killed (SIGKILL, raised by the fault shim) at every host
# call that the shim counts, and failed at every such call with EIO, ENOSPC and EACCES, once with
# the board's files plain and once with DIR.LST a symbolic link to a file in another folder.
# After each killed run, the next --atomic run (one that ends early: its CD has no DIR files)
# finds what the killed one left. Then, and after each failed run:
#   - the board's four lists are all the old ones or all the new ones, byte for byte;
#   - a failed run (exit 2) has the old ones, a run that ended well (exit 0) the new ones;
#   - no file is left beside them but the sysop's own karvex.lst and Karvex.Dir, unchanged,
#     and DIR.LST is still the symbolic link where it was one; after a failed call, a name that
#     would not go (a failed unlink) only when the run's warning names it, and none after the
#     next run.
# The last line gives the kill points, the mixed sets and the leftovers.
#   atomic_campaign.sh KARVEX SHIM SOURCE_DIR
set -u
karvex=$1
shim=$2
source=$3
# LD_PRELOAD splits at blanks, and a checkout's path may hold one: the shim is named by its file
# name and found in its folder.
shim_name=$(basename "$shim")
shim_dir=$(dirname "$shim")

work=$(mktemp -d /tmp/karvex-atomic-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$source/examples/cdset" "$work/cdset"
mkdir "$work/empty" "$work/old" "$work/new"
printf 'y\r2\r../cdset/cd1\re\r../cdset/cd2\rf\r' >"$work/answers"
printf 'n\r../cdset/cd1\re\r' >"$work/old-answers"
printf 'n\r../empty\re\r' >"$work/early-answers"
ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0
export ASAN_OPTIONS
lists="DLPATH.LST DIR.LST DIR DIRG"

# Lays the board out afresh with the old lists; link: DIR.LST is a symbolic link into real/.
lay_out() {
    rm -rf "$work/board" "$work/real"
    mkdir "$work/board" "$work/real"
    for name in $lists; do
        cp "$work/old/$name" "$work/board/$name"
    done
    if [ "$1" = link ]; then
        mv "$work/board/DIR.LST" "$work/real/DIR.LST"
        ln -s ../real/DIR.LST "$work/board/DIR.LST"
    fi
    # The sysop's own files, whose names differ from the run's only in case.
    echo "the sysop's list" >"$work/board/karvex.lst"
    echo "the sysop's notes" >"$work/board/Karvex.Dir"
}

# Runs the program in the board folder on the answers file given first; the environment
# follows, and only the program gets it.
run() {
    answers=$1
    shift
    # The answers come on a pipe, as a script gives them: cat on purpose.
    # shellcheck disable=SC2002
    (cd "$work/board" && cat "$answers" |
        timeout 20 env "$@" "$karvex" --atomic --graphics >"$work/out" 2>"$work/err")
    echo $?
}

# Which lists the board has now: old, new or mixed.
lists_now() {
    old=yes
    new=yes
    for name in $lists; do
        cmp -s "$work/board/$name" "$work/old/$name" || old=no
        cmp -s "$work/board/$name" "$work/new/$name" || new=no
    done
    if [ "$old" = yes ]; then
        echo old
    elif [ "$new" = yes ]; then
        echo new
    else
        echo mixed
    fi
}

# The names beside the lists that should not be there, and the sysop's files if changed.
leftovers() {
    for entry in "$work/board"/* "$work/board"/.[!.]* "$work/real"/*; do
        [ -e "$entry" ] || [ -L "$entry" ] || continue
        name=$(basename "$entry")
        case "$entry" in
        "$work/real/DIR.LST") continue ;;
        esac
        case $name in
        DLPATH.LST | DIR.LST | DIR | DIRG) ;;
        karvex.lst) [ "$(cat "$entry")" = "the sysop's list" ] || echo "$name (changed)" ;;
        Karvex.Dir) [ "$(cat "$entry")" = "the sysop's notes" ] || echo "$name (changed)" ;;
        *) echo "$name" ;;
        esac
    done
    if [ "$layout" = link ] && [ ! -L "$work/board/DIR.LST" ]; then
        echo "DIR.LST (no longer the link)"
    fi
    for name in karvex.lst Karvex.Dir; do
        [ -e "$work/board/$name" ] || echo "$name (removed)"
    done
}

# The old lists: a plain run of one CD; the new: a clean --atomic run of both.
mkdir "$work/board"
(cd "$work/board" && "$karvex" --graphics <"$work/old-answers" >/dev/null 2>&1)
for name in $lists; do
    cp "$work/board/$name" "$work/old/$name"
done
layout=plain
lay_out plain
status=$(run "$work/answers" LD_PRELOAD="$shim_name" LD_LIBRARY_PATH="$shim_dir" \
    KARVEX_FAULT_COUNTS="$work/counts")
if [ "$status" -ne 0 ]; then
    echo "the clean run failed with $status" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
for name in $lists; do
    cp "$work/board/$name" "$work/new/$name"
done
if ! grep -q '^link [1-9]' "$work/counts" 2>/dev/null; then
    echo "the shim counted no links: it was not loaded, or the run made no second names" >&2
    exit 1
fi
if cmp -s "$work/old/DIR.LST" "$work/new/DIR.LST"; then
    echo "the old and the new lists are the same: the campaign could tell nothing" >&2
    exit 1
fi

kills=0
killed=0
mixed=0
left=0
faults=0
failures=0
fail() {
    failures=$((failures + 1))
    echo "FAIL $layout $1: $2" >&2
}

for layout in plain link; do
    # The calls of a clean run in this layout, counted afresh: the link adds a few.
    lay_out "$layout"
    run "$work/answers" LD_PRELOAD="$shim_name" LD_LIBRARY_PATH="$shim_dir" \
        KARVEX_FAULT_COUNTS="$work/counts" >/dev/null
    while read -r family count; do
        n=1
        while [ "$n" -le "$count" ]; do
            what="$family #$n"
            # Killed at the call; then the next run finds what it left.
            lay_out "$layout"
            status=$(run "$work/answers" LD_PRELOAD="$shim_name" LD_LIBRARY_PATH="$shim_dir" \
                KARVEX_FAULT_CALL="$family" KARVEX_FAULT_AT="$n" KARVEX_FAULT_RAISE=9)
            kills=$((kills + 1))
            [ "$status" -eq 137 ] && killed=$((killed + 1))
            status=$(run "$work/early-answers")
            if [ "$status" -ne 1 ]; then
                fail "$what killed" "the next run ended with $status: $(cat "$work/err")"
            fi
            if [ "$(lists_now)" = mixed ]; then
                mixed=$((mixed + 1))
                fail "$what killed" "old and new lists mixed after the next run"
            fi
            found=$(leftovers)
            if [ -n "$found" ]; then
                left=$((left + 1))
                fail "$what killed" "left after the next run:" "$found"
            fi
            # Failed at the call.
            for error in EIO ENOSPC EACCES; do
                lay_out "$layout"
                status=$(run "$work/answers" LD_PRELOAD="$shim_name" \
                    LD_LIBRARY_PATH="$shim_dir" KARVEX_FAULT_CALL="$family" KARVEX_FAULT_AT="$n" \
                    KARVEX_FAULT_ERRNO="$error")
                faults=$((faults + 1))
                now=$(lists_now)
                case $status in
                0) [ "$now" = new ] || fail "$what $error" "exit 0 with the $now lists" ;;
                1 | 2) [ "$now" = old ] || fail "$what $error" "exit $status with the $now lists" ;;
                *) fail "$what $error" "exit $status" ;;
                esac
                if grep -q -e 'Sanitizer' -e 'runtime error' "$work/err"; then
                    fail "$what $error" "sanitizer report"
                fi
                # A name left behind is one that would not go, and the run says so; the next
                # run removes it.
                for name in $(leftovers | cut -d' ' -f1); do
                    if ! grep -q "$name.* could not be removed" "$work/err"; then
                        left=$((left + 1))
                        fail "$what $error" "left without a word: $name"
                    fi
                done
                status=$(run "$work/early-answers")
                found=$(leftovers)
                if [ "$status" -ne 1 ] || [ -n "$found" ] || [ "$(lists_now)" = mixed ]; then
                    left=$((left + 1))
                    fail "$what $error" "after the next run (exit $status): $found"
                fi
            done
            n=$((n + 1))
        done
    done <"$work/counts"
done

echo "atomic campaign: $kills kill points ($killed killed there), $mixed mixed sets after" \
    "the next run, $faults failed calls, $left runs with leftovers, $failures failed"
[ "$failures" -eq 0 ]
