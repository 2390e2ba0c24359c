# Service routines, status screens and launchers. Each part of this folder lists its own files
# in a <name>.cmake beside this one.
list(APPEND TF_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/current_drive.cc)
list(APPEND TF_SHELL_TESTS ${CMAKE_CURRENT_LIST_DIR}/current_drive_test.cc)
