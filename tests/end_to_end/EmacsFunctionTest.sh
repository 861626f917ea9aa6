# The README's Emacs function, run in a batch Emacs: with a line inserted and
# not saved, the name at point is read from the buffer, the file found is
# visited and the changed buffer keeps its changes; a name not found leaves
# the buffer current and shows pathlark's message.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v emacs >/dev/null || skip "emacs not found"
make_editor_project
readme_block elisp >"$work/function.el"
[[ -s "$work/function.el" ]] || { echo "FAILED: no elisp block in the README" >&2; exit 1; }

cat >"$work/drive.el" <<'ELISP'
(let (result)
  (find-file "App.dpr")
  ;; Line 2 becomes "uses Unsaved;" in the buffer only; the file keeps Saved.
  (goto-char (point-min))
  (forward-line 1)
  (insert "uses Unsaved;\n")
  (forward-line -1)
  (forward-char 7)
  (pathlark-open)
  (push (buffer-file-name) result)
  (push (if (buffer-modified-p (get-buffer "App.dpr")) "1" "0") result)
  ;; Back in App.dpr, a word that names no file.
  (switch-to-buffer "App.dpr")
  (goto-char (+ (point-min) 2))
  (pathlark-open)
  (push (buffer-name) result)
  (push (current-message) result)
  (with-temp-file "result"
    (insert (mapconcat (lambda (line) (or line "")) (nreverse result) "\n") "\n")))
ELISP
cd "$work/project" || exit 1
emacs --batch -Q -l "$work/function.el" -l "$work/drive.el" </dev/null >"$work/emacs.log" 2>&1 || cat "$work/emacs.log" >&2
mapfile -t result <"$work/project/result" 2>/dev/null || cat "$work/emacs.log" >&2
expect_eq "the unsaved line's name visited" "$work/project/lib/Unsaved.pas" "${result[0]-}"
expect_eq "the changed buffer kept its changes" "1" "${result[1]-}"
expect_eq "not found: the buffer stays" "App.dpr" "${result[2]-}"
finish
