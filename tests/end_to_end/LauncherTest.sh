# The `./pathlark` launcher, copied into a repository of its own with a
# stand-in for cmake: it finds its repository through a symbolic link, says
# in one line that it builds, keeps the build's messages out of sight unless
# the build fails, and builds again only when a source changed.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

repository="$work/repository"
mkdir -p "$repository" "$work/tools" "$work/elsewhere"
cp "$PATHLARK_SOURCE_DIR/pathlark" "$repository/pathlark"
chmod +x "$repository/pathlark"
touch "$repository/Main.cpp"
ln -s "$repository/pathlark" "$work/elsewhere/pl"

# The stand-in cmake logs where it ran, talks a lot, and builds a program
# that prints its arguments; with FAIL_BUILD set the build fails.
cat >"$work/tools/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "$PWD: $*" >>"$CMAKE_LOG"
for i in $(seq 50); do echo "[$i/50] compiling"; done
[[ -z "${FAIL_BUILD:-}" ]] || { echo "error: broken" >&2; exit 1; }
if [[ "$1" == --build ]]; then
    mkdir -p build/release/bin
    printf '#!/bin/sh\necho "ran: $*"\n' >build/release/bin/pathlark
    chmod +x build/release/bin/pathlark
fi
TOOL
chmod +x "$work/tools/cmake"
export PATH="$work/tools:$PATH" CMAKE_LOG="$work/cmake.log"

cd "$work/elsewhere" || exit 1
./pl menu >"$work/out" 2>"$work/err"
expect_eq "the first run's status" "0" "$?"
expect_eq "the command's output only" "ran: menu" "$(cat "$work/out")"
expect_eq "one line says it builds" 1 "$(wc -l <"$work/err")"
expect_true "it says it builds once" grep -q "^pathlark: building the command once" "$work/err"
expect_eq "cmake ran in the repository" "$repository: --preset release
$repository: --build --preset release --target pathlark" "$(cat "$CMAKE_LOG")"
expect_true "no build folder beside the link" test ! -e "$work/elsewhere/build"

./pl packages >"$work/out" 2>"$work/err"
expect_eq "built: the command runs" "ran: packages" "$(cat "$work/out")"
expect_eq "built: nothing on standard error" "" "$(cat "$work/err")"
expect_eq "built: no second build" 2 "$(wc -l <"$CMAKE_LOG")"

sleep 0.01
touch "$repository/Main.cpp"
FAIL_BUILD=1 ./pl menu >"$work/out" 2>"$work/err"
expect_eq "a failed build's status" "2" "$?"
expect_eq "a failed build runs nothing" "" "$(cat "$work/out")"
expect_true "a failed build shows its messages" grep -q "error: broken" "$work/err"
expect_true "a failed build says so" grep -q "^pathlark: the build failed" "$work/err"

./pl menu >"$work/out" 2>"$work/err"
expect_eq "a changed source: built again" "ran: menu" "$(cat "$work/out")"
expect_true "a changed source: said so" grep -q "^pathlark: sources changed" "$work/err"
expect_eq "a changed source: one line" 1 "$(wc -l <"$work/err")"

finish
