# The platform: the screen model, the terminal (raw mode, renderer, keys, size check) and the
# other host services. Other parts of this folder list their files in their own
# <name>.cmake beside this one, taken in here.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/screen.cc
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cc
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keyboard.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/renderer_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_display_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_keyboard_test.cc
)

file(GLOB tf_platform_parts ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM tf_platform_parts ${CMAKE_CURRENT_LIST_FILE})
foreach(part ${tf_platform_parts})
  include(${part})
endforeach()
