# velmo_embed_text(<output header> <C++ name> <input file>)
# Generates a header holding the file's text as an inline constexpr std::string_view, so
# scripts and pages live in files of their own and still end up inside the executable.
function(velmo_embed_text output name input)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAME=${name}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    DEPENDS ${input} ${CMAKE_SOURCE_DIR}/cmake/embed_text_run.cmake
    COMMENT "Embedding ${input}")
endfunction()
