# qrn_make_wine_prefix(PREFIX): makes the Wine prefix PREFIX once, before anything runs in it:
# programs started together on a prefix that does not exist yet each begin to make it, and
# fail. Made without WINEPATH, and without the offer to download Mono and Gecko, which nothing
# here needs; a prefix that is there already is left as it is.
function(qrn_make_wine_prefix prefix)
    if(EXISTS ${prefix}/system.reg)
        return()
    endif()
    message(STATUS "Making the Wine prefix ${prefix}")
    execute_process(COMMAND env -u WINEPATH WINEPREFIX=${prefix} WINEDEBUG=-all
                            WINEDLLOVERRIDES=mscoree,mshtml= /usr/lib/wine/wine64 wineboot -i
                    OUTPUT_QUIET ERROR_QUIET)
    execute_process(COMMAND env WINEPREFIX=${prefix} wineserver -w)
endfunction()
