# The directory commands (selection codes 1 to 4) and the directory listing.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/directory_listing.cc
  ${CMAKE_CURRENT_LIST_DIR}/directory_commands.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/directory_listing_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/directory_commands_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/directory_listing_host_test.cc
)
