# The libraries without Qt (lib/) and the command line (tools/) reach the operating system
# only through lib/files/, and none of them uses the names of the text store's stand-in for
# the kernel (platform/), which would collide with the real system headers of another system.
#   cmake -DTOP=<source dir> -P check_tools_seam.cmake
cmake_minimum_required(VERSION 3.16)
set(services "GlobalAlloc|GlobalLock|GlobalUnlock|GlobalFree|GlobalSize|LocalAlloc|LocalFree|OpenFile|_lclose|_llseek|_ltell|_hread|GetOpenFileSize|SetReadAheadWindow|InitializeCriticalSection|EnterCriticalSection|LeaveCriticalSection|DeleteCriticalSection|GetCurrentThreadId|FindFirstFileA|FindNextFileA|FindClose|GetModuleFileNameA|MessageBoxA|SetMessageBoxHandler")
set(system_headers "sys/[a-z]+\\.h|unistd\\.h|fcntl\\.h|dirent\\.h|windows\\.h|io\\.h|direct\\.h")
# The Windows implementation of the seam calls the real Windows API, some of whose functions
# the store's stand-in names too.
set(real_windows lib/files/windows.cpp)
# Besides the seam, qrn's own process: its output to a pipe and its signal handler.
set(own_process tools/cli/main.cpp tools/cli/output.cpp)
file(GLOB_RECURSE sources RELATIVE ${TOP} ${TOP}/lib/*.h ${TOP}/lib/*.cpp ${TOP}/tools/*.h
     ${TOP}/tools/*.cpp)
set(failures "")
foreach(source ${sources})
    file(STRINGS ${TOP}/${source} lines)
    foreach(line ${lines})
        if(line MATCHES "^#include [<\"](winapi|wintypes|faults)\\.h[>\"]" OR
           (line MATCHES "(^|[^A-Za-z0-9_])(${services})[ ]*\\(" AND
            NOT source IN_LIST real_windows))
            list(APPEND failures "${source}: the store's platform layer: ${line}")
        elseif(line MATCHES "^#include <(${system_headers})>" AND NOT source MATCHES "^lib/files/"
               AND NOT source IN_LIST own_process)
            list(APPEND failures "${source}: the system, not through lib/files/: ${line}")
        endif()
    endforeach()
endforeach()
if(failures)
    list(JOIN failures "\n  " shown)
    message(FATAL_ERROR "the libraries go around their seam:\n  ${shown}")
endif()
