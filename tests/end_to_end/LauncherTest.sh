# The `./pathlark` launcher, copied into a repository of its own with a
# stand-in for cmake whose build links the built program there: it finds its
# repository through a symbolic link, says in one line that it builds, keeps
# the build's messages out of sight unless the build fails, and builds again
# only when a source of the repository changed. Once built, a run starts no
# other process: the program itself looks for a changed source.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

repository="$work/repository"
mkdir -p "$repository/sub" "$repository/docs" "$work/tools" "$work/elsewhere"
cp "$PATHLARK_SOURCE_DIR/pathlark" "$repository/pathlark"
chmod +x "$repository/pathlark"
touch "$repository/Main.cpp" "$repository/sub/Part.h"
ln -s "$repository/pathlark" "$work/elsewhere/pl"
version="$("$PATHLARK" --version)"

# The stand-in cmake logs where it ran, talks a lot, and "builds" the real
# program; with FAIL_BUILD set the build fails.
cat >"$work/tools/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "$PWD: $*" >>"$CMAKE_LOG"
for i in $(seq 50); do echo "[$i/50] compiling"; done
[[ -z "${FAIL_BUILD:-}" ]] || { echo "error: broken" >&2; exit 1; }
if [[ "$1" == --build ]]; then
    mkdir -p build/release/bin
    ln -sf "$PATHLARK" build/release/bin/pathlark
fi
TOOL
# Tools a built run must not start.
for tool in find dirname; do
    printf '#!/bin/sh\necho "%s $*" >>"$TOOL_LOG"\nexit 1\n' "$tool" >"$work/tools/$tool"
done
chmod +x "$work/tools/"*
export PATH="$work/tools:$PATH" CMAKE_LOG="$work/cmake.log" TOOL_LOG="$work/tools.log"
builds() { grep -c -- "--build" "$CMAKE_LOG"; }

cd "$work/elsewhere" || exit 1
./pl --version >"$work/out" 2>"$work/err"
expect_eq "the first run's status" "0" "$?"
expect_eq "the command's output only" "$version" "$(cat "$work/out")"
expect_eq "one line says it builds" 1 "$(wc -l <"$work/err")"
expect_true "it says it builds once" grep -q "^pathlark: building the command once" "$work/err"
expect_eq "cmake ran in the repository" "$repository: --preset release
$repository: --build --preset release --target pathlark" "$(cat "$CMAKE_LOG")"
expect_true "no build folder beside the link" test ! -e "$work/elsewhere/build"

./pl --version >"$work/out" 2>"$work/err"
expect_eq "built: the command runs" "$version" "$(cat "$work/out")"
expect_eq "built: nothing on standard error" "" "$(cat "$work/err")"
expect_eq "built: no second build" 1 "$(builds)"
"$repository/pathlark" --version >"$work/out" 2>"$work/err"
expect_eq "built, run by its path: the command runs" "$version" "$(cat "$work/out")"
expect_true "built: no other tool ran" test ! -e "$TOOL_LOG"

# What is no source of the build changes nothing.
sleep 0.01
touch "$repository/docs/notes.txt" "$repository/build/release/Other.cpp"
./pl --version >"$work/out" 2>"$work/err"
expect_eq "no source changed: no build" 1 "$(builds)"

sleep 0.01
touch "$repository/sub/Part.h"
FAIL_BUILD=1 ./pl --version >"$work/out" 2>"$work/err"
expect_eq "a failed build's status" "2" "$?"
expect_eq "a failed build runs nothing" "" "$(cat "$work/out")"
expect_true "a failed build shows its messages" grep -q "error: broken" "$work/err"
expect_true "a failed build says so" grep -q "^pathlark: the build failed" "$work/err"

./pl --version >"$work/out" 2>"$work/err"
expect_eq "a changed source: built again" "$version" "$(cat "$work/out")"
expect_true "a changed source: said so" grep -q "^pathlark: sources changed" "$work/err"
expect_eq "a changed source: one line" 1 "$(wc -l <"$work/err")"
./pl --version >"$work/out" 2>"$work/err"
expect_eq "built again: no further build" 3 "$(builds)"

sleep 0.01
printf 'x' >"$repository/sub/New.cmake"
./pl --version >"$work/out" 2>"$work/err"
expect_eq "a new source: built again" 4 "$(builds)"
expect_eq "a new source: the command runs" "$version" "$(cat "$work/out")"

# A build from before the program looked for changed sources itself, which
# bears the old stamp: the launcher builds again rather than run a program
# that would never look.
rm -f "$repository"/build/release/.pathlark-*
touch "$repository/build/release/.pathlark-built"
rm "$repository/build/release/bin/pathlark"
printf '#!/bin/sh\necho old\n' >"$repository/build/release/bin/pathlark"
chmod +x "$repository/build/release/bin/pathlark"
./pl --version >"$work/out" 2>"$work/err"
expect_eq "an old build: built again" 5 "$(builds)"
expect_eq "an old build: the new program runs" "$version" "$(cat "$work/out")"

finish
