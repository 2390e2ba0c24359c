# Directory, disk, DOS and file commands and the Batch File Maker. Each command lists its own
# files in a <name>.cmake beside this one; they are all taken in here.
file(GLOB tf_commands_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM tf_commands_parts ${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
foreach(part ${tf_commands_parts})
  include(${part})
endforeach()
