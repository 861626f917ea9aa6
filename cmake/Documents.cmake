# The manual pages and the shell completion scripts, made at build time by
# the built program from its own help and completion (GenerateDocuments.cmake).
set(pathlark_documents ${CMAKE_BINARY_DIR}/documents)
add_custom_command(
    OUTPUT ${pathlark_documents}/generated.stamp
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:pathlark> -DOUTPUT=${pathlark_documents}
            -P ${CMAKE_SOURCE_DIR}/cmake/GenerateDocuments.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${pathlark_documents}/generated.stamp
    DEPENDS pathlark dclZVPathlark_D4 ${CMAKE_SOURCE_DIR}/cmake/GenerateDocuments.cmake
    COMMENT "Making the manual pages and the completion scripts"
    VERBATIM)
add_custom_target(pathlark_documents ALL DEPENDS ${pathlark_documents}/generated.stamp)
