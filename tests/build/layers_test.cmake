# The layers of common/ point one way: compiled as its layer's sources are, against that layer's
# include root, a source may include a header of its own layer or any layer below, and an include
# of a layer above is not found. Each case is a scratch source made here.
#
#   cmake -DBINARY_DIR=... -DCOMPILER=c++ -DSCRATCH=dir -P layers_test.cmake

# Each layer, the header it may reach from the layer below it, and one from the layer above.
set(cases
    "text|common/text/money.h|common/platform/file_system.h"
    "platform|common/text/text.h|common/data/journal.h"
    "data|common/platform/file_system.h|common/console/console.h"
    "console|common/data/system_file.h|common/program/hand_over.h"
    "real|common/platform/terminal.h|common/data/journal.h"
    "program|common/console/console.h|maintenance/account_form.h")
file(MAKE_DIRECTORY ${SCRATCH})
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 layer)
  list(GET parts 1 below)
  list(GET parts 2 above)
  set(flags -std=c++20 -fsyntax-only -I${BINARY_DIR}/layers/${layer})
  file(WRITE ${SCRATCH}/${layer}_down.cpp "#include \"${below}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${SCRATCH}/${layer}_down.cpp
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(APPEND failures "${layer} cannot include ${below}:\n${output}\n")
  endif()
  file(WRITE ${SCRATCH}/${layer}_up.cpp "#include \"${above}\"\n")
  execute_process(COMMAND ${COMPILER} ${flags} ${SCRATCH}/${layer}_up.cpp
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    string(APPEND failures "${layer} can include ${above}, a layer above it\n")
  elseif(NOT output MATCHES "No such file")
    string(APPEND failures "${layer} including ${above} failed for another reason:\n${output}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every layer reaches the layers below it and none above")
