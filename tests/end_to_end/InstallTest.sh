# `cmake --install` into a temporary prefix: the installed command runs from
# there, through a symbolic link and from another folder, and finds its
# package and platform library beside itself, not in the build tree.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

prefix="$work/prefix"
if ! "${PATHLARK_CMAKE:-cmake}" --install "$PATHLARK_BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAILED: cmake --install" >&2
    exit 1
fi
expect_true "the command is installed" test -x "$prefix/bin/pathlark"
package="$(find "$prefix" -name dclZVPathlark_D4.so)"
expect_true "the package is installed" test -n "$package"
expect_true "the platform library is installed" test -n "$(find "$prefix" -name 'libpathlark_platform.so')"

if command -v readelf >/dev/null; then
    for file in "$prefix/bin/pathlark" "$package"; do
        runpath="$(readelf -d "$file" | grep -E 'RUNPATH|RPATH')"
        expect_true "$file: a run path relative to itself ($runpath)" grep -q '\$ORIGIN' <<<"$runpath"
        expect_true "$file: no run path into the build" test "${runpath/$PATHLARK_BUILD_DIR/}" = "$runpath"
    done
fi

mkdir -p "$work/bin" "$work/elsewhere/lib"
ln -s "$prefix/bin/pathlark" "$work/bin/pathlark"
echo "unit Installed;" >"$work/elsewhere/lib/Installed.pas"
cd "$work/elsewhere" || exit 1
export PATHLARK_REGISTRY="$work/store.reg"
expect_eq "the installed package is loaded" "$package	Corvane Pathlark expert" \
    "$("$work/bin/pathlark" packages 2>&1)"
expect_eq "library-path" "" "$("$work/bin/pathlark" library-path lib 2>&1)"
expect_eq "open" "$work/elsewhere/lib/Installed.pas" "$("$work/bin/pathlark" open Installed 2>&1)"
expect_eq "nothing left in the current folder" "lib" "$(ls "$work/elsewhere")"

finish
