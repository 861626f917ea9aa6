# Sourced by the end-to-end tests written in the shell (*Test.sh): a
# temporary folder $work removed at the end, checks that report each failure
# and go on, and the exit status CTest reads (77: skipped).
# The test command gives them $PATHLARK (the built program),
# $PATHLARK_SOURCE_DIR and $PATHLARK_BUILD_DIR.
set -uo pipefail

work="$(mktemp -d "${TMPDIR:-/tmp}/pathlark-shell-XXXXXX")"
work="$(cd "$work" && pwd -P)"
trap 'rm -rf "$work"' EXIT
failures=0

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
    if [[ "$2" != "$3" ]]; then
        printf 'FAILED: %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3" >&2
        failures=$((failures + 1))
    fi
}

# expect_true WHAT COMMAND...
expect_true() {
    local what="$1"
    shift
    if ! "$@"; then
        printf 'FAILED: %s\n' "$what" >&2
        failures=$((failures + 1))
    fi
}

skip() {
    echo "skipped: $*"
    exit 77
}

finish() {
    if ((failures > 0)); then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# A store whose Open File history holds these names (each found in /tmp).
write_history_store() {
    local store="$1" name
    shift
    {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory]\n'
        for name in "$@"; do
            printf '"%s"="Z:\\\\tmp\\\\"\n' "${name//\\/\\\\}"
        done
    } >"$store"
}

# The code block of a language (```vim ... ```) in the README, as it stands.
readme_block() {
    sed -n "/^\`\`\`$1\$/,/^\`\`\`\$/{/^\`\`\`/d;p}" "$PATHLARK_SOURCE_DIR/README.md"
}

# A folder tree for the editors: App.dpr names Saved on line 2, and the
# library path lib;lib2 holds lib/Saved.pas, lib/Unsaved.pas and Twice.pas
# in both folders. src/Main.pas includes defs.inc on line 2, which lies
# beside App.dpr with defs.pas, and the custom path holds %PROJECTDIR%. The
# store is $PATHLARK_REGISTRY, the built program first on the PATH as
# `pathlark`.
make_editor_project() {
    mkdir -p "$work/project/lib" "$work/project/lib2" "$work/project/src" "$work/bin"
    printf 'program App;\nuses Saved;\n' >"$work/project/App.dpr"
    printf 'unit Main;\n{$i defs.inc}\nuses Twice;\n' >"$work/project/src/Main.pas"
    echo "unit Saved;" >"$work/project/lib/Saved.pas"
    echo "unit Unsaved;" >"$work/project/lib/Unsaved.pas"
    echo "unit Twice;" >"$work/project/lib/Twice.pas"
    echo "unit Twice;" >"$work/project/lib2/Twice.pas"
    echo "const Defined = 1;" >"$work/project/defs.inc"
    echo "unit defs;" >"$work/project/defs.pas"
    ln -sf "$PATHLARK" "$work/bin/pathlark"
    export PATH="$work/bin:$PATH" PATHLARK_REGISTRY="$work/store.reg"
    (cd "$work/project" && pathlark library-path lib lib2 && pathlark paths custom add %PROJECTDIR%)
}

# The history's names, one a line, as `pathlark history` lists them.
history_names() {
    pathlark history | cut -f1
}
