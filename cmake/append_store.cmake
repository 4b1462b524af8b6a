# Writes OUT_DIR/QZ#13.EXE: the executable BARE followed by the content store STORE.
# (A script, so that no build rule has to spell the '#' of the name.)
set(out "${OUT_DIR}/QZ#13.EXE")
execute_process(COMMAND cat "${BARE}" "${STORE}" OUTPUT_FILE "${out}.tmp" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${out}")
endif()
file(CHMOD "${out}.tmp" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${out}.tmp" "${out}")
