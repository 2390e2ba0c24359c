# The line editor: reading one answer with echo into the screen model.
list(APPEND TF_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/line_editor.cc)
list(APPEND TF_SHELL_TESTS ${CMAKE_CURRENT_LIST_DIR}/line_editor_test.cc)
