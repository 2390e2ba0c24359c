# tf_headers(TARGET FOLDER...): the headers below each FOLDER (a path from the project root) are
# TARGET's, included by that path ("utilities/common/bounded_output.h"), and reach only TARGET and
# the targets that link it. No target exports the project root, so a component can include no
# header of a component it does not link: what may include what is the build's own rule.
function(tf_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
