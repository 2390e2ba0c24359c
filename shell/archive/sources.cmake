# The archive manager: the archiver profiles, method selection and the archive operations.
# Other parts of this folder list their own files in a <name>.cmake beside this one.
list(APPEND TF_SHELL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/profiles.cc
  ${CMAKE_CURRENT_LIST_DIR}/select_method.cc
)
list(APPEND TF_SHELL_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/select_method_test.cc
)

file(GLOB tf_archive_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM tf_archive_parts ${CMAKE_CURRENT_LIST_DIR}/sources.cmake)
foreach(part ${tf_archive_parts})
  include(${part})
endforeach()
