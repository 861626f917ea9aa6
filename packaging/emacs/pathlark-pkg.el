;;; pathlark-pkg.el --- the package description of pathlark.el  -*- no-byte-compile: t -*-
(define-package "pathlark" "@PROJECT_VERSION@"
  "Open the file of the name at point, as Pathlark finds it" 'nil)
