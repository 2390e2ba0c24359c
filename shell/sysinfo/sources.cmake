# Service routines, status screens and launchers. Each part of this folder lists its own files
# in a <name>.cmake beside this one; they are all taken in here.
list(APPEND TF_SHELL_SOURCES ${CMAKE_CURRENT_LIST_DIR}/current_drive.cc)
list(APPEND TF_SHELL_TESTS ${CMAKE_CURRENT_LIST_DIR}/current_drive_test.cc)

file(GLOB tf_sysinfo_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM tf_sysinfo_parts ${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
foreach(part ${tf_sysinfo_parts})
  include(${part})
endforeach()
