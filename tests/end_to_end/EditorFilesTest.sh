# The README shows the editor integrations that the package installs: its
# Vim and Emacs blocks are editors/pathlark.vim and editors/pathlark.el as
# they stand, so a change to one is a change to both.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

expect_eq "the README's vim block is editors/pathlark.vim" \
    "$(cat "$PATHLARK_SOURCE_DIR/editors/pathlark.vim")" "$(readme_block vim)"
expect_eq "the README's elisp block is editors/pathlark.el" \
    "$(cat "$PATHLARK_SOURCE_DIR/editors/pathlark.el")" "$(readme_block elisp)"
finish
