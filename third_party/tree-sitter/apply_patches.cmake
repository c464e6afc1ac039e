# Copies a grammar's pristine source file to OUTPUT with each patch named after the script
# applied in turn:
#   cmake -DPATCH_PROGRAM=<patch> -DPRISTINE=<file> -DOUTPUT=<file> -P apply_patches.cmake <patch>...
# A patch that does not apply exactly (no fuzz, not already applied) fails the build and leaves
# no OUTPUT behind, so a bumped grammar version can never be compiled half-patched.
foreach(var PATCH_PROGRAM PRISTINE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "apply_patches.cmake: ${var} is not set")
  endif()
endforeach()

set(patches)
set(after_script FALSE)
set(script_next FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_script)
    list(APPEND patches "${CMAKE_ARGV${i}}")
  elseif(script_next)
    set(after_script TRUE)
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    set(script_next TRUE)
  endif()
endforeach()
if(NOT patches)
  message(FATAL_ERROR "apply_patches.cmake: no patch given for ${PRISTINE}")
endif()

set(work "${OUTPUT}.tmp")
get_filename_component(work_dir "${work}" DIRECTORY)
file(MAKE_DIRECTORY "${work_dir}")
file(REMOVE "${OUTPUT}")
configure_file("${PRISTINE}" "${work}" COPYONLY)
foreach(patch_file IN LISTS patches)
  execute_process(
    COMMAND "${PATCH_PROGRAM}" --forward --batch --fuzz=0 --no-backup-if-mismatch
            --reject-file=- --quiet "${work}" -i "${patch_file}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    file(REMOVE "${work}")
    message(FATAL_ERROR
      "${patch_file} does not apply cleanly to ${PRISTINE}; the pinned grammar version changed "
      "or the patch is stale:\n${out}")
  endif()
endforeach()
file(RENAME "${work}" "${OUTPUT}")
