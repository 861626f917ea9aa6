;; Makes Pathlark's Emacs command known at start-up; pathlark.el loads
;; when the command is first used. The hot key is bound unless taken.
(autoload 'pathlark-open "pathlark"
  "Open the file of the name at point, as Pathlark's hot key finds it." t)
(unless (global-key-binding (kbd "C-S-<return>"))
  (global-set-key (kbd "C-S-<return>") #'pathlark-open))
