# Run at build time (cmake -P) with PROGRAM, the built pathlark, and OUTPUT, a
# folder: writes the manual pages that the program's help makes (man/, each
# compressed as the system keeps them) and its shell completion scripts
# (completions/), so that the installed documents are the program's own.
foreach(variable PROGRAM OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "GenerateDocuments.cmake needs -D${variable}=...")
    endif()
endforeach()
find_program(gzip_program gzip REQUIRED)

# pathlark_run(FILE ARGUMENTS...): the program's standard output into FILE.
function(pathlark_run file)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PATHLARK_REGISTRY=${OUTPUT}/unused.reg
                            ${PROGRAM} ${ARGN}
                    OUTPUT_FILE ${file} RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "pathlark ${ARGN} failed (${status}): ${errors}")
    endif()
endfunction()

file(REMOVE_RECURSE ${OUTPUT}/man ${OUTPUT}/completions)
file(MAKE_DIRECTORY ${OUTPUT}/man ${OUTPUT}/completions)

pathlark_run(${OUTPUT}/man/pathlark.1 help --man)
# The overview page names every command's page as \fBpathlark\-NAME\fR(1).
file(READ ${OUTPUT}/man/pathlark.1 overview)
string(REGEX MATCHALL "\\\\fBpathlark\\\\-[a-z\\\\-]+\\\\fR\\(1\\)" references "${overview}")
list(REMOVE_DUPLICATES references)
foreach(reference IN LISTS references)
    string(REGEX REPLACE "^\\\\fBpathlark\\\\-(.*)\\\\fR\\(1\\)$" "\\1" name "${reference}")
    string(REPLACE "\\-" "-" name "${name}")
    pathlark_run(${OUTPUT}/man/pathlark-${name}.1 help --man ${name})
endforeach()
file(GLOB pages ${OUTPUT}/man/*.1)
foreach(page IN LISTS pages)
    # -n: no name or time stamp inside, so the same page compresses the same.
    execute_process(COMMAND ${gzip_program} -9nf ${page} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${page} failed")
    endif()
endforeach()

pathlark_run(${OUTPUT}/completions/pathlark completion bash)
pathlark_run(${OUTPUT}/completions/_pathlark completion zsh)
file(REMOVE ${OUTPUT}/unused.reg)
