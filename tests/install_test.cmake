# cmake -DBUILD_DIR=... -DCONSUMER=... -DWORK=... -DTEXT=... -DVIA_PKGCONFIG=ON|OFF -P
# Installs the library component into a fresh prefix, puts one packed text beside the
# installed library in its private directory lib/quirn, then configures, builds and runs the
# consumer against that prefix.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(prefix ${WORK}/prefix)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component qrn32)
foreach(f include/qrn32/navigat.h include/qrn32/wintypes.h lib/cmake/qrn32/qrn32Config.cmake
          lib/pkgconfig/qrn32.pc lib/quirn/libqrn32.so lib/quirn/libqrn32.so.1)
    if(NOT EXISTS ${prefix}/${f})
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
# The headers carry the interface's types, none of the platform services behind it.
if(EXISTS ${prefix}/include/qrn32/winapi.h)
    message(FATAL_ERROR "the platform layer's services are installed: include/qrn32/winapi.h")
endif()
file(GLOB headers ${prefix}/include/qrn32/*.h)
foreach(header ${headers})
    file(STRINGS ${header} services REGEX "(GlobalAlloc|OpenFile|EnterCriticalSection|FindFirstFileA)[ ]*\\(")
    if(services)
        message(FATAL_ERROR "${header} declares services of the platform layer: ${services}")
    endif()
endforeach()
file(COPY ${TEXT} DESTINATION ${prefix}/lib/quirn)

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/build -G Ninja -DCMAKE_PREFIX_PATH=${prefix}
    -DQRN32_VIA_PKGCONFIG=${VIA_PKGCONFIG})
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
message(STATUS "${last_output}")
if(NOT last_output MATCHES "texts: 1\n.*Revelation of John 22,21 \\| The grace of our Lord")
    message(FATAL_ERROR "unexpected output:\n${last_output}")
endif()
file(REMOVE_RECURSE ${WORK})
