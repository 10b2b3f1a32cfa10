# Run by CPack on the staged files before it builds the package: gzips the manual pages, the
# changelog and the documents over 4 kB (never the copyright file) the way Debian ships them,
# with gzip -9n so the package is the same from build to build.
set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB pages "${usr}/share/man/man*/*.[1-9]")
file(GLOB docs "${usr}/share/doc/${CPACK_PACKAGE_NAME}/*")
foreach(doc ${docs})
  file(SIZE "${doc}" size)
  get_filename_component(name "${doc}" NAME)
  if(name STREQUAL "changelog" OR (size GREATER 4096 AND NOT name STREQUAL "copyright"
                                   AND NOT name MATCHES "\\.gz$"))
    list(APPEND pages "${doc}")
  endif()
endforeach()
if(NOT pages)
  message(FATAL_ERROR "no manual pages staged under ${usr}")
endif()
foreach(file ${pages})
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()
