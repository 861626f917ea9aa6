# editors/pathlark.el, run in a batch Emacs: with a line inserted and not
# saved, the name at point is read from the buffer, the file found is
# visited and the changed buffer keeps its changes; a name not found leaves
# the buffer current and shows pathlark's message. A region on one line is
# sent as it stands, the project above the file makes %PROJECTDIR%, and of
# two matches the one chosen with completing-read (answered on standard
# input, as a batch Emacs reads it) is visited, the history left alone.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v emacs >/dev/null || skip "emacs not found"
make_editor_project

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
  ;; defs.inc as the region in {$i defs.inc}: the identifier alone would
  ;; open defs.pas; both lie beside App.dpr, the project of src/Main.pas.
  (find-file "src/Main.pas")
  (goto-char (point-min))
  (forward-line 1)
  (forward-char 4)
  (transient-mark-mode 1)
  (push-mark (point) t t)
  (forward-char 8)
  (pathlark-open)
  (push (buffer-file-name) result)
  ;; Twice is in lib and lib2: the second is chosen.
  (switch-to-buffer "Main.pas")
  (deactivate-mark)
  (goto-char (point-min))
  (forward-line 2)
  (forward-char 6)
  (pathlark-open)
  (push (buffer-file-name) result)
  (with-temp-file (getenv "RESULT")
    (insert (mapconcat (lambda (line) (or line "")) (nreverse result) "\n") "\n")))
ELISP
cd "$work/project" || exit 1
echo "$work/project/lib2/Twice.pas" >"$work/choice"
RESULT="$work/project/result" emacs --batch -Q -l "$PATHLARK_SOURCE_DIR/editors/pathlark.el" -l "$work/drive.el" <"$work/choice" >"$work/emacs.log" 2>&1 || cat "$work/emacs.log" >&2
mapfile -t result <"$work/project/result" 2>/dev/null || cat "$work/emacs.log" >&2
expect_eq "the unsaved line's name visited" "$work/project/lib/Unsaved.pas" "${result[0]-}"
expect_eq "the changed buffer kept its changes" "1" "${result[1]-}"
expect_eq "not found: the buffer stays" "App.dpr" "${result[2]-}"
expect_eq "the region visited, found through the project's folder" "$work/project/defs.inc" "${result[4]-}"
expect_eq "the second of two matches chosen" "$work/project/lib2/Twice.pas" "${result[5]-}"
expect_eq "the history keeps what the hot key opened, not the choice" "defs.inc
Unsaved" "$(history_names)"
finish
