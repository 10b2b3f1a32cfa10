# A direct call around the seams does not compile in product code, and the error names the seam
# to use instead; code that uses the seams compiles. Each case is a scratch source compiled as
# product sources are: the same standard, include paths and forced header.
# (Not *_test.cpp files, and outside every globbed source folder: they are never built.)
#
#   cmake -DSOURCE_DIR=... -DCOMPILERS=c++,clang++ -P seams_only_test.cmake

set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -I${SOURCE_DIR}
          -I${SOURCE_DIR}/common/platform/seams_only
          -include ${SOURCE_DIR}/common/platform/seams_only.h)

# Each file of forbidden/ says on its first line which word the compiler's message must hold.
file(GLOB forbidden ${CMAKE_CURRENT_LIST_DIR}/forbidden/*.cpp)
set(allowed ${CMAKE_CURRENT_LIST_DIR}/allowed.cpp)

string(REPLACE "," ";" COMPILERS "${COMPILERS}")
set(failures "")
foreach(compiler IN LISTS COMPILERS)
  get_filename_component(shown ${compiler} NAME)
  foreach(scratch IN LISTS forbidden)
    get_filename_component(name ${scratch} NAME_WE)
    file(STRINGS ${scratch} first LIMIT_COUNT 1)
    string(REGEX REPLACE "^// refused, naming: " "" seam "${first}")
    execute_process(COMMAND ${compiler} ${flags} ${scratch} RESULT_VARIABLE status
                    OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(status EQUAL 0)
      string(APPEND failures "${shown}: ${name} compiled\n")
    elseif(NOT output MATCHES "${seam}")
      string(APPEND failures "${shown}: ${name} failed without naming ${seam}:\n${output}\n")
    endif()
  endforeach()
  execute_process(COMMAND ${compiler} ${flags} ${allowed} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(APPEND failures "${shown}: the seams do not compile:\n${output}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every forbidden call is refused with its seam named")
