# include()d by check_exports.cmake and windows/check_dll_exports.cmake once they have the
# sorted lists `actual` (what the library exports) and `wanted`: fails unless they are equal,
# naming what is missing and what is unexpected; `n` is then their length.
set(missing ${wanted})
list(REMOVE_ITEM missing ${actual})
set(extra ${actual})
list(REMOVE_ITEM extra ${wanted})
if(missing OR extra)
    string(REPLACE ";" "\n  " missing "${missing}")
    string(REPLACE ";" "\n  " extra "${extra}")
    message(FATAL_ERROR "export set differs\nmissing:\n  ${missing}\nunexpected:\n  ${extra}")
endif()
list(LENGTH actual n)
