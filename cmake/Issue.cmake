# qz13_add_issue(NAME name DIR issue_folder OUT output_folder [SEARCH folder...]
#                [DEPENDS file...] [TARGETS target...])
#
# Packs an issue folder and builds its programs into OUT: QZ#13.EXE (the SDL program with the
# content store appended), QZ#13.MOD (the module the manifest names, if any) and qz13-headless.
# SEARCH folders are looked in for sources the issue folder does not hold (generated pictures);
# DEPENDS are files the packing waits for, TARGETS the targets that make them.
function(qz13_add_issue)
  cmake_parse_arguments(ISSUE "" "NAME;DIR;OUT" "SEARCH;DEPENDS;TARGETS" ${ARGN})
  set(gen "${CMAKE_BINARY_DIR}/gen/issue-${ISSUE_NAME}")
  set(source "${gen}/issue_data.cpp")
  set(store "${gen}/store.bin")
  set(search_args)
  foreach(dir IN LISTS ISSUE_SEARCH)
    list(APPEND search_args --search "${dir}")
  endforeach()
  file(GLOB_RECURSE issue_files CONFIGURE_DEPENDS "${ISSUE_DIR}/*")

  add_custom_command(
    OUTPUT "${source}" "${store}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${gen}" "${ISSUE_OUT}"
    COMMAND qz13-pack --issue "${ISSUE_DIR}" ${search_args} --source "${source}"
            --store "${store}" --out-dir "${ISSUE_OUT}"
    DEPENDS qz13-pack ${issue_files} ${ISSUE_DEPENDS}
    COMMENT "Packing the issue in ${ISSUE_DIR}"
    VERBATIM)
  # Objects, not an archive: whatever links them has the tables the system reads, in any order.
  add_library(qz13_issue_${ISSUE_NAME} OBJECT "${source}")
  target_link_libraries(qz13_issue_${ISSUE_NAME} PRIVATE qz13_data)
  if(ISSUE_TARGETS)
    add_dependencies(qz13_issue_${ISSUE_NAME} ${ISSUE_TARGETS})
  endif()

  add_executable(qz13_bare_${ISSUE_NAME} ${QZ13_SDL_MAIN})
  target_link_libraries(qz13_bare_${ISSUE_NAME} PRIVATE qz13_host_sdl qz13_window_icon qz13_program_entry
                        qz13_issue_${ISSUE_NAME})

  # The program file is the executable with the store behind it; the magazine finds the store
  # from the end of the file.
  add_custom_command(
    OUTPUT "${gen}/program.stamp"
    COMMAND ${CMAKE_COMMAND} -DBARE=$<TARGET_FILE:qz13_bare_${ISSUE_NAME}> -DSTORE=${store}
            -DOUT_DIR=${ISSUE_OUT} -P "${PROJECT_SOURCE_DIR}/cmake/append_store.cmake"
    COMMAND ${CMAKE_COMMAND} -E touch "${gen}/program.stamp"
    DEPENDS qz13_bare_${ISSUE_NAME} "${store}" "${PROJECT_SOURCE_DIR}/cmake/append_store.cmake"
    COMMENT "Appending the content store to QZ#13.EXE in ${ISSUE_OUT}"
    VERBATIM)
  add_custom_target(qz13_program_${ISSUE_NAME} ALL DEPENDS "${gen}/program.stamp")
  # An install appends the store to a stripped executable of its own.
  set_target_properties(qz13_program_${ISSUE_NAME} PROPERTIES QZ13_STORE "${store}")

  add_executable(qz13_headless_${ISSUE_NAME} ${QZ13_HEADLESS_MAIN})
  target_link_libraries(qz13_headless_${ISSUE_NAME} PRIVATE qz13_host_headless qz13_program_entry
                        qz13_issue_${ISSUE_NAME})
  set_target_properties(qz13_headless_${ISSUE_NAME} PROPERTIES
    OUTPUT_NAME qz13-headless RUNTIME_OUTPUT_DIRECTORY "${ISSUE_OUT}")
endfunction()
