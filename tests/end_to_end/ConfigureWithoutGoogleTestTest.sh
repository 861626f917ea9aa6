# The command builds without the test libraries: with GoogleTest not to be
# found, the project configures, leaves the tests out and still has the
# command, its package and the install rules.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

cmake="${PATHLARK_CMAKE:-cmake}"
if ! "$cmake" -S "$PATHLARK_SOURCE_DIR" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DPATHLARK_BENCHMARKS=OFF >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAILED: configuring without GoogleTest" >&2
    exit 1
fi
expect_true "the tests are left out" grep -q '^PATHLARK_TESTS:BOOL=OFF$' "$work/build/CMakeCache.txt"
targets="$("$cmake" --build "$work/build" --target help 2>&1)"
for target in pathlark dclZVPathlark_D4 pathlark_platform install; do
    expect_true "the target $target" grep -q "^$target:" <<<"$targets"
done
expect_true "no test target" test -z "$(grep -E '^(end_to_end|rtl)_tests:' <<<"$targets")"
finish
