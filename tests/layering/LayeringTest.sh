# Builds each probe of the table (TARGET HEADER builds|fails, one a line) and
# checks the outcome: a probe that must fail has to fail on its include, the
# header not being found, and not for any other reason.
source "$(dirname "${BASH_SOURCE[0]}")/../end_to_end/ShellTesting.sh"

table="$1"
cmake="${PATHLARK_CMAKE:-cmake}"
while read -r target header expected; do
    [[ -n "$target" ]] || continue
    if "$cmake" --build "$PATHLARK_BUILD_DIR" --target "$target" >"$work/$target.log" 2>&1; then
        outcome=builds
    else
        outcome=fails
    fi
    if [[ "$outcome" != "$expected" ]]; then
        printf 'FAILED: %s including %s %s, expected it to %s\n' "$target" "$header" \
            "$outcome" "${expected%s}" >&2
        sed 's/^/  /' "$work/$target.log" >&2
        failures=$((failures + 1))
    elif [[ "$outcome" == fails ]]; then
        expect_true "$target fails because $header is not found" \
            grep -qE "$header'? file not found|$header: No such file" "$work/$target.log"
    fi
done <"$table"
finish
