# cmake -DCORE=<source dir of the reader's core> -P check_reader_core.cmake
# The reader's core is written without Qt, so that any front end can be built over it. Fails
# on any Qt header it includes (every header whose name begins with Q: <QString>,
# <QtCore/QFile>, <QIODevice>; the store's QRNDLL.h is no Qt header) and on any include of a
# room of the Qt reader ("state/...", "window/..."), naming file and line.
cmake_minimum_required(VERSION 3.18)
file(GLOB_RECURSE sources RELATIVE ${CORE} ${CORE}/*.h ${CORE}/*.cpp)
set(rooms dialogs look search state usermarks window)
set(report)
foreach(source IN LISTS sources)
    file(STRINGS ${CORE}/${source} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
        set(header ${CMAKE_MATCH_1})
        string(REGEX MATCH "^[^/]+" first "${header}")
        if((header MATCHES "^Q" AND NOT header STREQUAL "QRNDLL.h") OR (header MATCHES "/" AND first IN_LIST rooms))
            string(APPEND report "\n  ${source}: ${line}")
        endif()
    endforeach()
endforeach()
if(report)
    message(FATAL_ERROR "the reader's core includes Qt or the Qt reader:${report}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of the reader's core, no Qt")
