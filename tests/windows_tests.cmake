# The tests of the Windows build, run under Wine when cross-built on Linux.
# GoogleTest is built from its sources for the target.
set(KQV_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for the target")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${KQV_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own code is not held to this project's warnings.
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE -w)
endforeach()

# The tests that do not need a POSIX host: the platform's tables, the
# record and key names, the command line, and the Windows file services.
set(KQV_WINDOWS_TEST_SOURCES
  platform/input/console_events_test.cpp
  platform/input/console_mouse_test.cpp
  platform/input/key_decoder_test.cpp
  platform/input/scan_synthesis_test.cpp
  platform/output/console_cells_test.cpp
  platform/output/cp437_test.cpp
  platform/output/utf8_text_test.cpp
  platform/host/windows_arguments_test.cpp
  platform/host/windows_files_test.cpp
  platform/host/windows_own_path_test.cpp
  platform/host/windows_screen_files_test.cpp
  platform/input/windows_console_control_test.cpp
  core/keys/key_name_test.cpp
  core/record/record_test.cpp)
list(TRANSFORM KQV_WINDOWS_TEST_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_executable(kqv_windows_tests ${KQV_WINDOWS_TEST_SOURCES} $<TARGET_OBJECTS:kqvmanifest>)
target_include_directories(kqv_windows_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kqv_windows_tests PRIVATE kqvwinconsole kqvcore gtest gtest_main)
add_test(NAME windows_tests COMMAND kqv_windows_tests)

set(KQV_WINDOWS_CLI_TEST_SOURCES cli/command_line_test.cpp cli/write_target_test.cpp)
list(TRANSFORM KQV_WINDOWS_CLI_TEST_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
add_executable(kqv_windows_cli_tests ${KQV_WINDOWS_CLI_TEST_SOURCES} $<TARGET_OBJECTS:kqvmanifest>)
target_include_directories(kqv_windows_cli_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(kqv_windows_cli_tests PRIVATE kqvcli gtest gtest_main)
# Windows names cannot hold the control characters that test puts in one.
add_test(NAME windows_cli_tests COMMAND kqv_windows_cli_tests
  --gtest_filter=-CliTest.NamesAndValuesInMessagesCarryNoControlBytes)

# The program itself under Wine in tmux; skipped without Wine or tmux.
add_test(NAME windows_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows_e2e.sh $<TARGET_FILE:kqvcfg> "${KQV_WINE}")
set_tests_properties(windows_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

# The command line under Wine; skipped without Wine.
add_test(NAME windows_cli_e2e
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/windows_cli_e2e.sh $<TARGET_FILE:kqvcfg> "${KQV_WINE}")
set_tests_properties(windows_cli_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
