# The Debian package, built by CPack from an installed tree:
#   cmake --preset release && cmake --build --preset release
#   (cd build/release && cpack -G DEB)
# It installs below /usr: the command in /usr/bin, the platform library and
# the add-in's package in /usr/lib/x86_64-linux-gnu/pathlark (the private
# folder of Install.cmake), the manual pages, completions,
# editor integrations and documents where the system looks for them. Its
# dependencies come from the binaries (dpkg-shlibdeps).
set(pathlark_maintainer
    "Pathlark developers <maintainers@users.noreply.c-seed-dac7852d.example>")
set(pathlark_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/pathlark)

if(TARGET pathlark)
    # Debian keeps a package's changelog compressed, without a time stamp.
    find_program(pathlark_gzip gzip)
    if(pathlark_gzip)
        add_custom_command(
            OUTPUT ${pathlark_documents}/changelog.gz
            COMMAND ${pathlark_gzip} -9n -c ${CMAKE_SOURCE_DIR}/packaging/changelog >
                    ${pathlark_documents}/changelog.gz
            DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
            COMMENT "Compressing the changelog")
        add_custom_target(pathlark_changelog ALL DEPENDS ${pathlark_documents}/changelog.gz)
        install(FILES ${pathlark_documents}/changelog.gz DESTINATION ${pathlark_doc_dir})
    endif()
    install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
                  ${CMAKE_SOURCE_DIR}/packaging/copyright
            DESTINATION ${pathlark_doc_dir})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pathlark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${pathlark_maintainer})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${pathlark_maintainer})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "open the file named at the cursor, as a Delphi 4 IDE add-in does
Pathlark is an add-in for the Delphi 4 IDE: its hot key opens the file named
at the editor cursor, found along the IDE's library path and a custom search
path, and it edits those search paths in a list editor. This package runs a
simulated IDE with the add-in loaded against the real file system, from the
shell and from editors such as Vim and Emacs.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CPACK_PACKAGING_INSTALL_PREFIX}/${pathlark_private_install_dir})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
