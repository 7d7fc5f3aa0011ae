# The tree is formatted as .clang-format says: clang-format changes nothing.
# Run: cmake -DROOT=<source tree> -DCLANG_FORMAT=<program> -P check_format.cmake
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/testkit/*.cpp ${ROOT}/testkit/*.h)
list(FILTER files EXCLUDE REGEX "/corpus/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "not formatted (run clang-format -i on these):\n${err}")
endif()
list(LENGTH files n)
message(STATUS "${n} files formatted")
