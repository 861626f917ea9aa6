# `cmake --install`: the command in bin/, the platform library and the
# add-in's package in the private folder lib/pathlark/ (not in the linker's
# path: nothing else links them), each finding the others through run paths
# relative to itself, so the installed tree works wherever it is put. The
# command looks for the package next to itself (as in the build tree), else
# at PATHLARK_PACKAGE_FOLDER relative to its own folder. Beside them: the
# manual pages, the shell completions where bash-completion and zsh look, and
# the editor integrations where Vim and Emacs find packaged add-ons.
include(GNUInstallDirs)

set(pathlark_private_install_dir ${CMAKE_INSTALL_LIBDIR}/pathlark)
# Relative paths between the install folders, worked out below any prefix.
set(pathlark_anywhere /pathlark-prefix)
file(RELATIVE_PATH pathlark_bin_to_private ${pathlark_anywhere}/${CMAKE_INSTALL_BINDIR}
     ${pathlark_anywhere}/${pathlark_private_install_dir})

install(TARGETS pathlark_platform LIBRARY DESTINATION ${pathlark_private_install_dir})
if(TARGET dclZVPathlark_D4)
    set_target_properties(dclZVPathlark_D4 PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS dclZVPathlark_D4 LIBRARY DESTINATION ${pathlark_private_install_dir})
endif()
if(TARGET pathlark)
    set_target_properties(pathlark PROPERTIES INSTALL_RPATH "$ORIGIN/${pathlark_bin_to_private}")
    target_compile_definitions(pathlark_cli PRIVATE
                               PATHLARK_PACKAGE_FOLDER="${pathlark_bin_to_private}")
    install(TARGETS pathlark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    install(DIRECTORY ${pathlark_documents}/man/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            FILES_MATCHING PATTERN "*.1.gz")
    install(FILES ${pathlark_documents}/completions/pathlark
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
    install(FILES ${pathlark_documents}/completions/_pathlark
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/vendor-completions)
    install(FILES ${CMAKE_SOURCE_DIR}/editors/pathlark.vim
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles/plugin)
    install(FILES ${CMAKE_SOURCE_DIR}/editors/pathlark.el
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/emacs/site-lisp/pathlark)
    # Emacs reads its start-up files from /etc whatever the prefix, so only
    # the package, which owns /etc/emacs/site-start.d/50pathlark.el, puts
    # one there; an install into a folder of one's own leaves /etc alone.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/50pathlark.el
            DESTINATION /etc/emacs/site-start.d COMPONENT system EXCLUDE_FROM_ALL)
endif()
