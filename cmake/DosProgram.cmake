# tf_dos_program(TARGET NAME.EXT sources...): a program that the shell's command lines reach on
# the Z: drive, built into dos/ under its DOS name (PKZIP.EXE, COMMAND.COM, PKSFX.PGM, ...).
function(tf_dos_program target dos_name)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${dos_name}
    SUFFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${TF_DOS_DIR})
  # A DOS program runs for moments, one after another: the C++ library linked in saves the
  # dynamic loader most of its start (binding libstdc++'s symbols is most of COMMAND.COM /C).
  # Not the self-extractor stubs (.BIN, .PGM), which travel inside every archive made and are
  # kept small.
  if(dos_name MATCHES "\\.(EXE|COM)$")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION lib/tallyforge/dos)
endfunction()

# tf_test(TARGET sources... LIBS libs...): a GoogleTest binary registered with CTest.
function(tf_test target)
  if(NOT TF_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${target} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The tests find the build and source trees through the environment. CTest's ENVIRONMENT
  # property loses all but the first variable on its way through test discovery, so the test
  # binary is started through env(1) instead, for discovery and for the runs alike.
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
    "/usr/bin/env;TF_BUILD_DIR=${CMAKE_BINARY_DIR};TF_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
