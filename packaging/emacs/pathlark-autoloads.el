;;; pathlark-autoloads.el --- what Emacs knows of pathlark.el at start-up  -*- lexical-binding: t -*-
;; Loaded when Emacs activates its installed packages: makes M-x
;; pathlark-open known, pathlark.el loading when the command is first used,
;; and binds the hot key unless it is taken.
(add-to-list 'load-path (directory-file-name (file-name-directory load-file-name)))
(autoload 'pathlark-open "pathlark"
  "Open the file of the name at point, as Pathlark's hot key finds it." t)
(unless (global-key-binding (kbd "C-S-<return>"))
  (global-set-key (kbd "C-S-<return>") #'pathlark-open))
;;; pathlark-autoloads.el ends here
