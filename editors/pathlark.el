;;; pathlark.el --- open the file of the name at point, as Pathlark finds it  -*- lexical-binding: t -*-

;;; Commentary:
;; M-x pathlark-open (bound to C-S-<return>) hands the buffer and point, or
;; the region when it lies on one line, to `pathlark open --stdin --at
;; FILE:LINE:COL[-ENDCOL]' and visits the file found. When the name has
;; several matches, they are offered with `completing-read', and the one
;; chosen is visited through --match.

;;; Code:

(require 'seq)

(defun pathlark--project (file)
  "The project for %PROJECTDIR%: the nearest .dpr or .dpk in FILE's folder
or a folder above it, else FILE itself (its folder counts)."
  (let* ((pattern "\\.[dD][pP][rRkK]\\'")
         (folder (locate-dominating-file
                  (file-name-directory file)
                  (lambda (folder)
                    (seq-some #'file-regular-p
                              (ignore-errors (directory-files folder t pattern t)))))))
    (or (and folder (seq-find #'file-regular-p (directory-files folder t pattern)))
        file)))

(defun pathlark--run (arguments)
  "Run pathlark with ARGUMENTS and the buffer on standard input:
\(STATUS OUTPUT-LINES MESSAGE-LINES)."
  (let ((output (generate-new-buffer " *pathlark*"))
        (errors (make-temp-file "pathlark")))
    (unwind-protect
        (let ((status (save-restriction
                        (widen)
                        (apply #'call-process-region (point-min) (point-max) "pathlark"
                               nil (list output errors) nil arguments))))
          (list status
                (with-current-buffer output (split-string (buffer-string) "\n" t))
                (with-temp-buffer
                  (insert-file-contents errors)
                  (split-string (buffer-string) "\n" t))))
      (kill-buffer output)
      (delete-file errors))))

(defun pathlark-open ()
  "Open the file of the name at point, or of the region on one line, as
Pathlark's hot key finds it; offer the choice when there are several."
  (interactive)
  (let* ((file (or buffer-file-name (expand-file-name (buffer-name))))
         (column (lambda (position)
                   (save-excursion
                     (goto-char position)
                     (1+ (- position (line-beginning-position))))))
         (at (if (and (use-region-p)
                      (= (line-number-at-pos (region-beginning))
                         (line-number-at-pos (region-end))))
                 (format "%s:%d:%d-%d" file (line-number-at-pos (region-beginning))
                         (funcall column (region-beginning))
                         (1- (funcall column (region-end))))
               (format "%s:%d:%d" file (line-number-at-pos) (funcall column (point)))))
         (open (list "open" "--stdin" "--at" at "--project" (pathlark--project file)))
         (all (pathlark--run (append open '("--all"))))
         (matches (nth 1 all))
         (result
          (cond ((or (not (eq (car all) 0)) (null matches)) all)
                ;; the hot key's own way: the history keeps the folder
                ((null (cdr matches)) (pathlark--run open))
                (t (let ((choice (completing-read "Open which file? " matches nil t nil nil
                                                  (car matches))))
                     (pathlark--run
                      (append open (list "--match"
                                         (number-to-string
                                          (1+ (seq-position matches choice))))))))))
         (messages (mapconcat #'identity (nth 2 result) " ")))
    (if (and (eq (car result) 0) (nth 1 result))
        (progn
          (find-file (car (last (nth 1 result))))
          (unless (equal messages "")
            (message "%s" messages)))
      (message "%s" messages))))

(global-set-key (kbd "C-S-<return>") #'pathlark-open)

(provide 'pathlark)
;;; pathlark.el ends here
