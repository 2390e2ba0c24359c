# The archive manager: the archiver profiles, method selection and the archive operations.
# Other parts of this folder list their own files in a <name>.cmake beside this one.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/profiles.cc
  ${CMAKE_CURRENT_LIST_DIR}/select_method.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/select_method_test.cc
)
