# `cmake --install`: the command in bin/, the platform library and the
# add-in's package in a private folder (below; not in the linker's
# path: nothing else links them), each finding the others through run paths
# relative to itself, so the installed tree works wherever it is put. The
# command looks for the package next to itself (as in the build tree), else
# at PATHLARK_PACKAGE_FOLDER relative to its own folder. Beside them: the
# manual pages, the shell completions where bash-completion and zsh look, and
# the editor integrations where Vim and Emacs find packaged add-ons.
include(GNUInstallDirs)

# The private folder lies in the multiarch library folder where there is one
# (lib/x86_64-linux-gnu/pathlark on Debian), as Debian keeps a package's
# private libraries: out of the linker's path and of ldconfig's.
set(pathlark_private_install_dir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT pathlark_private_install_dir MATCHES
                                  "/${CMAKE_LIBRARY_ARCHITECTURE}$")
    string(APPEND pathlark_private_install_dir /${CMAKE_LIBRARY_ARCHITECTURE})
endif()
string(APPEND pathlark_private_install_dir /pathlark)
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
    # An Emacs package of its own, as Debian installs them: Emacs activates
    # it at start-up through its autoloads file.
    set(pathlark_elpa_dir ${CMAKE_INSTALL_DATAROOTDIR}/emacs/site-lisp/elpa/pathlark-${PROJECT_VERSION})
    configure_file(${CMAKE_SOURCE_DIR}/packaging/emacs/pathlark-pkg.el
                   ${CMAKE_BINARY_DIR}/documents/pathlark-pkg.el @ONLY)
    install(FILES ${CMAKE_SOURCE_DIR}/editors/pathlark.el
                  ${CMAKE_SOURCE_DIR}/packaging/emacs/pathlark-autoloads.el
                  ${CMAKE_BINARY_DIR}/documents/pathlark-pkg.el
            DESTINATION ${pathlark_elpa_dir})
endif()
