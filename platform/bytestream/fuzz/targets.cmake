# The fuzz targets and what they link, for the libFuzzer build (this
# directory's CMakeLists.txt, VORLAINE_FUZZ) and for the replay build that
# runs them in every test run (tests/fuzz).
set(VORLAINE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VORLAINE_FUZZ_CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus)

# The properties' checkers, and the libvterm terminal that the presenter's
# frames are shown on (from the test support library).
add_library(vorlaine_fuzz_support STATIC
  ${VORLAINE_FUZZ_DIR}/pc_key_check.cpp
  ${VORLAINE_FUZZ_DIR}/terminal_output_check.cpp)
target_include_directories(vorlaine_fuzz_support PUBLIC ${VORLAINE_FUZZ_DIR})
target_link_libraries(vorlaine_fuzz_support PUBLIC vorlaine_bytestream vorlaine_codepage vorlaine_test_support_vterm)
vorlaine_warnings(vorlaine_fuzz_support)

# vorlaine_fuzz_target(<executable> <target source stem> [more sources...])
function(vorlaine_fuzz_target name stem)
  add_executable(${name} ${VORLAINE_FUZZ_DIR}/${stem}.cpp ${ARGN})
  target_link_libraries(${name} PRIVATE vorlaine_fuzz_support)
  vorlaine_warnings(${name})
endfunction()

# The board's telnet layer, fuzzed with the same input reader.
set(VORLAINE_TELNET_FUZZ_DIR ${PROJECT_SOURCE_DIR}/platform/board/fuzz)
function(vorlaine_telnet_fuzz_target name)
  add_executable(${name} ${VORLAINE_TELNET_FUZZ_DIR}/telnet_fuzz.cpp ${ARGN})
  target_link_libraries(${name} PRIVATE vorlaine_fuzz_support vorlaine_board_internals)
  vorlaine_warnings(${name})
endfunction()
