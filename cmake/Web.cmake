# The browser build, configured with emcmake (make web does it):
#
#   QZ13_WEB_DEPS      the libraries built by scripts/web-deps (include/, lib/)
#   QZ13_NATIVE_BUILD  the native build folder that made the issue: its font table, section
#                      table and content store (gen/font_8x16.cpp, gen/issue-13/)
#   QZ13_ISSUE_OUT     the native issue folder, for the module (QZ#13.MOD)
#   QZ13_WEB_OUT       where the site goes
#
# Only the program is compiled here: the site (index.html, the page's script, qz13.js,
# qz13.wasm and qz13.data with QZ#13.EXE and QZ#13.MOD) and, for the tests, the headless
# runner as qz13-headless.js for Node. No SDL, no tools, no tests: they are the native build's.
foreach(var QZ13_WEB_DEPS QZ13_NATIVE_BUILD QZ13_ISSUE_OUT QZ13_WEB_OUT)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set; make web sets it")
  endif()
endforeach()
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "QZ13_WEB needs emscripten's tool chain: configure with emcmake")
endif()
set(issue_gen "${QZ13_NATIVE_BUILD}/gen/issue-13")
foreach(file "${QZ13_NATIVE_BUILD}/gen/font_8x16.cpp" "${QZ13_NATIVE_BUILD}/gen/vga_rom_font.cpp"
             "${issue_gen}/issue_data.cpp" "${issue_gen}/store.bin")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: build the issue natively first (make build or make issue)")
  endif()
endforeach()

# The libraries, under the names the native build finds them by.
function(qz13_web_library name file)
  if(NOT EXISTS "${QZ13_WEB_DEPS}/lib/${file}")
    message(FATAL_ERROR "${QZ13_WEB_DEPS}/lib/${file} is missing: run scripts/web-deps")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${QZ13_WEB_DEPS}/lib/${file}"
                        INTERFACE_INCLUDE_DIRECTORIES "${QZ13_WEB_DEPS}/include" ${ARGN})
endfunction()
qz13_web_library(ZLIB::ZLIB libz.a)
qz13_web_library(PNG::PNG libpng16.a INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
qz13_web_library(PkgConfig::OPENMPT libopenmpt.a)
# No threads in the page (it would need cross-origin isolation): a mutex is a no-op.
add_library(Threads::Threads INTERFACE IMPORTED)

# The exit unwinds to main as a C++ exception, and libopenmpt throws at a bad module.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

include(cmake/IncludeRoot.cmake)
add_subdirectory(src)

# Objects, as in the native build: whatever links them has the tables the system reads.
add_library(qz13_issue_13 OBJECT "${issue_gen}/issue_data.cpp")
target_link_libraries(qz13_issue_13 PRIVATE qz13_data)

# The headless runner for Node, on the real file system, for the tests that compare it with
# the native one.
add_executable(qz13_headless_node ${QZ13_HEADLESS_MAIN})
target_link_libraries(qz13_headless_node PRIVATE qz13_host_headless qz13_program_entry qz13_issue_13)
set_target_properties(qz13_headless_node PROPERTIES OUTPUT_NAME qz13-headless SUFFIX .js)
target_link_options(qz13_headless_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The site: the page, the program, and its data file with QZ#13.EXE (here the content store
# alone: the program itself is the .wasm) and QZ#13.MOD. A script copies them, so that no
# build rule has to spell the '#' of the names; the packer writes the module with the store.
set(data_dir "${CMAKE_BINARY_DIR}/data")
add_custom_command(
  OUTPUT "${data_dir}/stamp"
  COMMAND ${CMAKE_COMMAND} -DSTORE=${issue_gen}/store.bin -DISSUE_OUT=${QZ13_ISSUE_OUT}
          -DOUT_DIR=${data_dir}/files -P "${PROJECT_SOURCE_DIR}/cmake/web_data.cmake"
  COMMAND ${CMAKE_COMMAND} -E touch "${data_dir}/stamp"
  DEPENDS "${issue_gen}/store.bin" "${PROJECT_SOURCE_DIR}/cmake/web_data.cmake"
  COMMENT "Gathering the site's data file"
  VERBATIM)
add_custom_target(qz13_web_data DEPENDS "${data_dir}/stamp")

set(page_sources index.html page.js)
set(page_outputs)
foreach(file IN LISTS page_sources)
  add_custom_command(
    OUTPUT "${QZ13_WEB_OUT}/${file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/src/host/web/page/${file}" "${QZ13_WEB_OUT}/${file}"
    DEPENDS "${PROJECT_SOURCE_DIR}/src/host/web/page/${file}"
    VERBATIM)
  list(APPEND page_outputs "${QZ13_WEB_OUT}/${file}")
endforeach()
add_custom_target(qz13_web_page ALL DEPENDS ${page_outputs})

add_executable(qz13_web ${QZ13_WEB_MAIN})
target_link_libraries(qz13_web PRIVATE qz13_host_web qz13_program_entry qz13_issue_13)
add_dependencies(qz13_web qz13_web_data)
set_target_properties(qz13_web PROPERTIES OUTPUT_NAME qz13 SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY "${QZ13_WEB_OUT}" LINK_DEPENDS "${data_dir}/stamp")
# Asyncify lets the program's waits give the page its thread back; the unwinding of the exit
# passes through it. libopenmpt never calls back into the program, so none of it is ever on the
# stack in a wait: left as it is, it is a quarter smaller and plays faster.
target_link_options(qz13_web PRIVATE -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
                    "-sASYNCIFY_REMOVE=*OpenMPT::*,*mpt::*" -sEXPORTED_RUNTIME_METHODS=ccall
                    --preload-file "${data_dir}/files@/")
