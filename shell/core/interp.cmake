# Running command lines through the command interpreter, and Shell to Dos.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/run_command.cc
  ${CMAKE_CURRENT_LIST_DIR}/shell_to_dos.cc)
