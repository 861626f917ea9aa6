# The README's Emacs set-up for `pathlark lsp`, with eglot in a batch
# Emacs: go to definition (xref) on the demo's Greeter, on a name typed
# into the unsaved buffer, on the file name of an include directive, and on
# a name with two matches, which xref lists in search order. No
# init file (-q), but the site start-up, which makes Debian's eglot loadable.
source "$(dirname "${BASH_SOURCE[0]}")/ShellTesting.sh"

command -v emacs >/dev/null || skip "emacs not found"
emacs --batch -q --eval '(require (quote eglot))' >/dev/null 2>&1 ||
    skip "eglot not found"
make_editor_project
readme_block emacs-lisp >"$work/eglot.el"
[[ -s "$work/eglot.el" ]] || { echo "FAILED: no emacs-lisp block in the README" >&2; exit 1; }
mkdir -p "$work/demo"
cp -r "$PATHLARK_SOURCE_DIR/examples/demo/." "$work/demo/"
mkdir -p "$work/demo/other"
echo "unit Twice;" >"$work/demo/lib/Twice.pas"
echo "unit Twice;" >"$work/demo/other/Twice.pas"
(cd "$work/demo" && pathlark library-path lib other)

cat >"$work/drive.el" <<'ELISP'
;; The folder visited is the project; the command loop that would start
;; eglot after the first command is run by hand.
(setq project-find-functions
      (list (lambda (_directory) (cons 'transient default-directory))))
(defun definition-at (line column)
  ;; A user's pause: eglot sends the buffer's changes once Emacs is idle,
  ;; which a batch Emacs never is, so its idle timers are run here.
  (mapc #'timer-event-handler (copy-sequence timer-idle-list))
  (goto-char (point-min))
  (forward-line (1- line))
  (forward-char column)
  (condition-case failure
      (progn (call-interactively #'xref-find-definitions) (buffer-file-name))
    (error (format "%S" failure))))
(defun visit (file)
  (find-file file)
  (run-hooks 'post-command-hook)
  (unless (eglot-managed-p) (error "eglot manages no server for %s" file)))
(let (result)
  (visit "App.dpr")
  (push (definition-at 3 7) result)
  ;; Line 3 becomes "uses Unsaved;" in the buffer only.
  (switch-to-buffer "App.dpr")
  (goto-char (point-min))
  (forward-line 2)
  (delete-region (point) (line-end-position))
  (insert "uses Unsaved;")
  (with-temp-file (expand-file-name "lib/Unsaved.pas") (insert "unit Unsaved;\n"))
  (push (definition-at 3 7) result)
  (push (if (buffer-modified-p (get-buffer "App.dpr")) "1" "0") result)
  ;; {$I Greeter}: the file name of the directive.
  (switch-to-buffer "App.dpr")
  (goto-char (point-min))
  (insert "{$I Greeter.inc}\n")
  (with-temp-file (expand-file-name "lib/Greeter.inc") (insert "{ included }\n"))
  (push (definition-at 1 5) result)
  ;; Twice is in lib and other: xref offers both, in that order.
  (switch-to-buffer "App.dpr")
  (goto-char (point-min))
  (insert "uses Twice;\n")
  (definition-at 1 7)
  (push (with-current-buffer "*xref*"
          (goto-char (point-min))
          (let (files)
            (while (re-search-forward "^[^0-9 ].*\\.pas$" nil t)
              (push (match-string 0) files))
            (string-join (nreverse files) " ")))
        result)
  (with-temp-file (getenv "RESULT")
    (insert (mapconcat (lambda (line) (or line "")) (nreverse result) "\n") "\n")))
ELISP
cd "$work/demo" || exit 1
RESULT="$work/result" timeout 120 emacs --batch -q -l "$work/eglot.el" \
    -l "$work/drive.el" </dev/null >"$work/emacs.log" 2>&1 || cat "$work/emacs.log" >&2
mapfile -t result <"$work/result" 2>/dev/null || cat "$work/emacs.log" >&2
expect_eq "the demo's Greeter" "$work/demo/lib/Greeter.pas" "${result[0]-}"
expect_eq "the unsaved line's name" "$work/demo/lib/Unsaved.pas" "${result[1]-}"
expect_eq "the changed buffer kept its changes" "1" "${result[2]-}"
expect_eq "the include directive's file" "$work/demo/lib/Greeter.inc" "${result[3]-}"
expect_eq "two matches offered in search order" "lib/Twice.pas other/Twice.pas" "${result[4]-}"
finish
