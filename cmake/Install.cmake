# `cmake --install`: the command in bin/, the platform library in lib/ and
# the add-in's package in lib/pathlark/, each finding the others through run
# paths relative to itself, so the installed tree works wherever it is put.
# The command looks for the package next to itself (as in the build tree),
# else at PATHLARK_PACKAGE_FOLDER relative to its own folder.
include(GNUInstallDirs)

set(pathlark_package_install_dir ${CMAKE_INSTALL_LIBDIR}/pathlark)
# Relative paths between the install folders, worked out below any prefix.
set(pathlark_anywhere /pathlark-prefix)
file(RELATIVE_PATH pathlark_bin_to_lib ${pathlark_anywhere}/${CMAKE_INSTALL_BINDIR}
     ${pathlark_anywhere}/${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH pathlark_bin_to_package ${pathlark_anywhere}/${CMAKE_INSTALL_BINDIR}
     ${pathlark_anywhere}/${pathlark_package_install_dir})
file(RELATIVE_PATH pathlark_package_to_lib ${pathlark_anywhere}/${pathlark_package_install_dir}
     ${pathlark_anywhere}/${CMAKE_INSTALL_LIBDIR})

install(TARGETS pathlark_platform LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET dclZVPathlark_D4)
    set_target_properties(dclZVPathlark_D4 PROPERTIES INSTALL_RPATH "$ORIGIN/${pathlark_package_to_lib}")
    install(TARGETS dclZVPathlark_D4 LIBRARY DESTINATION ${pathlark_package_install_dir})
endif()
if(TARGET pathlark)
    set_target_properties(pathlark PROPERTIES INSTALL_RPATH "$ORIGIN/${pathlark_bin_to_lib}")
    target_compile_definitions(pathlark PRIVATE
                               PATHLARK_PACKAGE_FOLDER="${pathlark_bin_to_package}")
    install(TARGETS pathlark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
