# The DOS file and disk service routines.
list(APPEND TF_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/dos_services.cc)
list(APPEND TF_SHELL_TESTS ${CMAKE_CURRENT_LIST_DIR}/dos_services_test.cc)
