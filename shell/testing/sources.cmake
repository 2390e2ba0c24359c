# The test console: fakes of the platform and golden-screen pictures, linked into the shell tests.
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/fake_dos_services.cc
  ${CMAKE_CURRENT_LIST_DIR}/fake_keyboard.cc
  ${CMAKE_CURRENT_LIST_DIR}/golden.cc
  ${CMAKE_CURRENT_LIST_DIR}/test_shell.cc
)
