# cmake -DBUILD_DIR=... -DWORK=... -DCXX=... -DLINK_FLAGS=... -DCLIENT=dll_client.cpp
#       -DTEXTS=<dir> -DRUNTIME="dll;..." -DEMULATOR="wine;..." -P install_test.cmake
# Installs the component qrn32 of the Windows build into a prefix, builds the client there
# against the installed headers and import library alone, and runs it beside the installed
# DLL and the texts: its output is the test's.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
                        --component qrn32
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed")
endif()
set(include ${WORK}/prefix/include/qrn32)
file(READ ${include}/wintypes.h wintypes)
if(NOT wintypes MATCHES "#include <windows.h>")
    message(FATAL_ERROR "the installed wintypes.h is not the Windows one")
endif()
set(dir ${WORK}/prefix/lib/quirn)
string(REPLACE " " ";" LINK_FLAGS "${LINK_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror -I${include} ${CLIENT}
                        ${WORK}/prefix/lib/libqrn32.dll.a ${LINK_FLAGS} -o ${dir}/client.exe
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the client does not build against the installed headers")
endif()
file(GLOB texts ${TEXTS}/*.qrn)
file(COPY ${texts} ${RUNTIME} DESTINATION ${dir})
execute_process(COMMAND ${EMULATOR} ${dir}/client.exe WORKING_DIRECTORY ${dir}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the client failed: ${rc}")
endif()
