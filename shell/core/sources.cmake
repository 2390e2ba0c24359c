# The shell core: start-up, main loop and dispatch, menu bar, screen steps, error screens.
# Other parts of this folder list their own files in a <name>.cmake beside this one.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dispatch_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/error_screens.cc
  ${CMAKE_CURRENT_LIST_DIR}/main_loop.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/screen_steps.cc
  ${CMAKE_CURRENT_LIST_DIR}/start_up.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/error_screens_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/main_loop_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_bar_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/screen_steps_test.cc
)
