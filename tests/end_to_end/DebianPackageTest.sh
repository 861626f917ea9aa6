# The Debian package that CPack builds from this build: its control fields,
# its file list (everything where the system looks for it, the private
# libraries out of the linker's path), every manual page rendered without a
# warning at 80 columns and in step with the help, lintian where installed,
# and the command run from the package unpacked into a temporary root.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v dpkg-deb >/dev/null || skip "dpkg-deb not found"
cpack="$(dirname "${PATHLARK_CMAKE:-cmake}")/cpack"
[[ -x "$cpack" ]] || cpack="$(command -v cpack)" || skip "cpack not found"

if ! (cd "$work" && "$cpack" -G DEB --config "$PATHLARK_BUILD_DIR/CPackConfig.cmake" \
    -B "$work/out") >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAILED: cpack -G DEB" >&2
    exit 1
fi
packages=("$work"/out/pathlark_*.deb)
[[ -f "${packages[0]}" ]] || { echo "FAILED: no pathlark_*.deb made" >&2; exit 1; }
package="${packages[0]}"

version="$(sed -n 's/^project(Pathlark VERSION \([0-9.]*\).*/\1/p' "$PATHLARK_SOURCE_DIR/CMakeLists.txt")"
expect_eq "Package" "pathlark" "$(dpkg-deb -f "$package" Package)"
expect_eq "Version from the project" "$version" "$(dpkg-deb -f "$package" Version)"
expect_true "a Maintainer with an address" grep -q '<.*@.*>' <<<"$(dpkg-deb -f "$package" Maintainer)"
expect_true "Depends computed from the binaries (libc6, libstdc++6)" \
    grep -qE 'libc6 .*libstdc\+\+6|libstdc\+\+6.*libc6' <<<"$(dpkg-deb -f "$package" Depends)"
expect_true "a Description with a long part" test "$(dpkg-deb -f "$package" Description | wc -l)" -gt 2

files="$(dpkg-deb -c "$package" | awk '{print $NF}' | sed 's|^\./|/|')"
commands=($("$PATHLARK" help | sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p'))
expect_true "the help lists commands" test "${#commands[@]}" -gt 5
private="$(grep -E '^/usr/lib/(.*/)?pathlark/libpathlark_platform\.so$' <<<"$files" | xargs -r dirname)"
expect_true "the platform library in a private folder of /usr/lib ($private)" test -n "$private"
wanted=(/usr/bin/pathlark "$private/libpathlark_platform.so" "$private/dclZVPathlark_D4.so"
    /usr/share/man/man1/pathlark.1.gz
    /usr/share/bash-completion/completions/pathlark /usr/share/zsh/vendor-completions/_pathlark
    /usr/share/vim/vimfiles/plugin/pathlark.vim
    "/usr/share/emacs/site-lisp/elpa/pathlark-$version/pathlark.el"
    "/usr/share/emacs/site-lisp/elpa/pathlark-$version/pathlark-autoloads.el"
    "/usr/share/emacs/site-lisp/elpa/pathlark-$version/pathlark-pkg.el"
    /usr/share/doc/pathlark/README.md /usr/share/doc/pathlark/copyright
    /usr/share/doc/pathlark/LICENSE /usr/share/doc/pathlark/changelog.gz)
for command in "${commands[@]}"; do
    wanted+=("/usr/share/man/man1/pathlark-$command.1.gz")
done
for file in "${wanted[@]}"; do
    expect_true "the package holds $file" grep -qxF "$file" <<<"$files"
done
expect_eq "no library in the linker's path" "" "$(grep -E '^/usr/lib/([a-z0-9_]+-linux-gnu[a-z]*/)?[^/]+\.so' <<<"$files")"
# Without maintainer scripts a removal leaves nothing, not even dpkg's record.
expect_eq "no maintainer scripts" "" \
    "$(dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -E 'post|pre')"
# Nothing in /etc: no conffile that a removal would leave behind.
expect_eq "nothing outside /usr" "" "$(grep -vE '^/usr(/|$)|^/$' <<<"$files")"

root="$work/root"
dpkg-deb -x "$package" "$root"

# The pages: no warning from man at 80 columns, no line wider, and each
# command's page shows the options its help shows.
for page in "$root"/usr/share/man/man1/*.1.gz; do
    name="$(basename "$page" .1.gz)"
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/$name.txt")"
    expect_eq "$name: man --warnings" "" "$warnings"
    expect_eq "$name: no line over 80 columns" "" "$(awk 'length > 80' "$work/$name.txt")"
done
for command in "${commands[@]}"; do
    for option in $("$PATHLARK" help "$command" | sed -n '/^Options:/,/^$/s/^  \(--[a-z-]*\).*/\1/p'); do
        expect_true "pathlark-$command(1) shows $option" grep -qF -- "$option" "$work/pathlark-$command.txt"
    done
done
expect_true "pathlark(1) names the store's variable" grep -q PATHLARK_REGISTRY "$work/pathlark.txt"

if command -v lintian >/dev/null; then
    report="$(lintian --no-tag-display-limit "$package" 2>&1 | grep -E '^[EW]: ')"
    expect_eq "lintian: no error and no warning" "" "$report"
else
    echo "lintian not found: the package's lint is not checked"
fi

# The command from the unpacked package finds its own platform library and
# package, not the build's.
export PATHLARK_REGISTRY="$work/store.reg"
mkdir -p "$work/elsewhere/lib"
echo "unit Packaged;" >"$work/elsewhere/lib/Packaged.pas"
cd "$work/elsewhere" || exit 1
expect_eq "the packaged add-in is loaded" "$root$private/dclZVPathlark_D4.so	Corvane Pathlark expert" \
    "$("$root/usr/bin/pathlark" packages 2>&1)"
expect_eq "library-path" "" "$("$root/usr/bin/pathlark" library-path lib 2>&1)"
expect_eq "open" "$work/elsewhere/lib/Packaged.pas" "$("$root/usr/bin/pathlark" open Packaged 2>&1)"
expect_true "the version" grep -qF "$version" <<<"$("$root/usr/bin/pathlark" --version)"

# Completion as bash-completion loads it on demand, from below a folder of
# XDG_DATA_DIRS (here the unpacked /usr/share).
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    expect_true "bash-completion loads the completion for pathlark" env \
        XDG_DATA_DIRS="$root/usr/share" bash --norc --noprofile -c \
        'source /usr/share/bash-completion/bash_completion; __load_completion pathlark &&
         complete -p pathlark >/dev/null'
else
    expect_true "the completion file defines it for pathlark" bash --norc -c \
        "source '$root/usr/share/bash-completion/completions/pathlark' && complete -p pathlark >/dev/null"
fi

if command -v vim >/dev/null; then
    vim -N -u NONE -i NONE -es --cmd "set rtp^=$root/usr/share/vim/vimfiles" \
        -c 'runtime! plugin/pathlark.vim' \
        -c "call writefile([exists('*PathlarkOpen') ? 'loaded' : 'missing'], '$work/vim.txt')" -c 'qa!'
    expect_eq "the Vim plug-in loads from where Vim looks" "loaded" "$(cat "$work/vim.txt" 2>/dev/null)"
fi
if command -v emacs >/dev/null; then
    # As Emacs activates the packages installed below its site-lisp/elpa.
    result="$(emacs --batch -Q --eval "(progn (require 'package)
        (setq package-directory-list (list \"$root/usr/share/emacs/site-lisp/elpa\"))
        (setq package-user-dir \"$work/no-user-packages\")
        (package-activate-all)
        (princ (if (commandp 'pathlark-open) \"known\" \"unknown\"))
        (princ (if (eq (key-binding (kbd \"C-S-<return>\")) 'pathlark-open) \" bound\" \" unbound\")))" 2>/dev/null)"
    expect_eq "Emacs activates the packaged pathlark.el: the command known, the key bound" \
        "known bound" "$result"
fi

finish
