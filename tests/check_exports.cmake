# cmake -DNM=<nm> -DLIBRARY=<libqrn32.so> -DEXPECTED=<qrn32.exports> -P check_exports.cmake
# Fails unless the library's defined dynamic symbols are exactly the expected list.
execute_process(COMMAND ${NM} -D --defined-only --demangle ${LIBRARY}
    OUTPUT_VARIABLE raw RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "\n$" "" raw "${raw}")
string(REPLACE ";" "\\;" raw "${raw}")
string(REPLACE "\n" ";" lines "${raw}")
set(actual)
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ (.*)$")
        set(line "${CMAKE_MATCH_1}")
    endif()
    list(APPEND actual "${line}")
endforeach()
list(REMOVE_DUPLICATES actual)
list(SORT actual)

file(STRINGS ${EXPECTED} wanted REGEX "^[^#]")
list(SORT wanted)

include(${CMAKE_CURRENT_LIST_DIR}/compare_exports.cmake)
message(STATUS "libqrn32.so exports exactly the ${n} expected symbols")
