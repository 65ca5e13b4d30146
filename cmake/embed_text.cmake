# velmo_embed_text(<output header> <C++ name> <input file> [PARTS <file>...])
# Generates a header holding the file's text as an inline constexpr std::string_view, so
# scripts and pages live in files of their own and still end up inside the executable. Scripts
# that share code keep it in a part of its own: the input's line "// velmo:part <name>" is
# replaced by the text of the PARTS file of that name (a missing line, or a line naming no
# given part, fails the build).
function(velmo_embed_text output name input)
  cmake_parse_arguments(ARG "" "" "PARTS" ${ARGN})
  # A list cannot cross the command line as one argument: "|" separates the parts' paths.
  list(JOIN ARG_PARTS "|" parts)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name}
            -DPARTS=${parts} -P ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    DEPENDS ${input} ${ARG_PARTS} ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    COMMENT "Embedding ${input}"
    VERBATIM)
endfunction()
