# Fills OUT_DIR with the files of the site's data file: QZ#13.EXE, the content store STORE
# (the program is the .wasm; the magazine finds the store from the end of the file), and
# ISSUE_OUT's QZ#13.MOD when the issue has a module.
file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
file(COPY_FILE "${STORE}" "${OUT_DIR}/QZ#13.EXE")
if(EXISTS "${ISSUE_OUT}/QZ#13.MOD")
  file(COPY_FILE "${ISSUE_OUT}/QZ#13.MOD" "${OUT_DIR}/QZ#13.MOD")
endif()
