# cmake -DOBJDUMP=<objdump> -DCXXFILT=<c++filt> -DLIBRARY=<qrn32.dll>
#       -DEXPECTED=<qrn32.exports> -P check_dll_exports.cmake
# Fails unless the DLL's export table names exactly the symbols the Linux library exports
# (the list of tests/qrn32.exports), the module handle's type aside: HINSTANCE here, void*
# there.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE raw RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${LIBRARY}")
endif()
# The names follow the heading "[Ordinal/Name Pointer] Table" as "\t[   n] name".
string(FIND "${raw}" "[Ordinal/Name Pointer] Table" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
string(SUBSTRING "${raw}" ${at} -1 raw)
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${raw}")
set(names)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND names "${name}")
endforeach()
execute_process(COMMAND ${CXXFILT} -n ${names} OUTPUT_VARIABLE demangled RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REPLACE "HINSTANCE__*" "void*" demangled "${demangled}")
string(REGEX REPLACE "\n$" "" demangled "${demangled}")
string(REPLACE "\n" ";" actual "${demangled}")
list(REMOVE_DUPLICATES actual)
list(SORT actual)

file(STRINGS ${EXPECTED} wanted REGEX "^[^#]")
list(TRANSFORM wanted REPLACE "^[TV] " "")
list(REMOVE_DUPLICATES wanted)
list(SORT wanted)

include(${CMAKE_CURRENT_LIST_DIR}/../compare_exports.cmake)
message(STATUS "qrn32.dll exports exactly the ${n} symbols of the Linux library")
