# qz13_include_root(TARGET target SCOPE PUBLIC|PRIVATE|INTERFACE [BASE folder] PATHS path...)
#
# Gives a target an include root of its own that holds only the given folders or files of the
# source tree (each PATH below BASE, src by default, linked under the same name), so that a
# library's users can include what DESIGN.md's layers allow them and nothing else: an include
# of a layer out of reach does not build.
function(qz13_include_root)
  cmake_parse_arguments(ARG "" "TARGET;SCOPE;BASE" "PATHS" ${ARGN})
  if(NOT ARG_BASE)
    set(ARG_BASE src)
  endif()
  set(root "${CMAKE_BINARY_DIR}/include/${ARG_TARGET}")
  foreach(path IN LISTS ARG_PATHS)
    get_filename_component(parent "${root}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${ARG_BASE}/${path}" "${root}/${path}" SYMBOLIC)
  endforeach()
  target_include_directories(${ARG_TARGET} ${ARG_SCOPE} "${root}")
endfunction()
