# velmo_windows_executable(<target>): links the Windows executable with its resources and the
# header the product needs, then fixes what the linker cannot set (finish_pe.py). The WebView2
# loader is copied beside it: the executable loads it at run time.
function(velmo_windows_executable target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(${target} PRIVATE velmo_app_logic velmo_shell_win32 velmo_resources)
  target_link_options(${target} PRIVATE
    -mwindows -s
    -Wl,--subsystem,windows:6.0 -Wl,--major-os-version,6 -Wl,--minor-os-version,0
    -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--tsaware
    "SHELL:-Xlinker --stack -Xlinker 1048576,4096" "SHELL:-Xlinker --heap -Xlinker 1048576,4096"
    -Wl,--no-insert-timestamp)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/windows/finish_pe.py
            $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${velmo_webview2_loader}
            $<TARGET_FILE_DIR:${target}>/WebView2Loader.dll
    VERBATIM)
endfunction()
