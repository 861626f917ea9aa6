;;; pathlark.el --- open the file of the name at point, as Pathlark finds it  -*- lexical-binding: t -*-

;;; Commentary:
;; M-x pathlark-open (bound to C-S-<return>) hands the buffer and point to
;; `pathlark open --stdin --at FILE:LINE:COL' and visits the file found.

;;; Code:

(defun pathlark-open ()
  "Open the file of the name at point, as Pathlark's hot key finds it.
The buffer's text goes to pathlark as it stands, saved or not."
  (interactive)
  (let* ((at (format "%s:%d:%d"
                     (or buffer-file-name (expand-file-name (buffer-name)))
                     (line-number-at-pos)
                     (1+ (- (point) (line-beginning-position)))))
         (output (generate-new-buffer " *pathlark*"))
         (status (save-restriction
                   (widen)
                   (call-process-region (point-min) (point-max) "pathlark" nil output nil
                                        "open" "--stdin" "--at" at)))
         (lines (with-current-buffer output (split-string (buffer-string) "\n" t))))
    (kill-buffer output)
    (if (and (eq status 0) lines)
        (find-file (car (last lines)))
      (message "%s" (mapconcat #'identity lines " ")))))
(global-set-key (kbd "C-S-<return>") #'pathlark-open)

(provide 'pathlark)
;;; pathlark.el ends here
