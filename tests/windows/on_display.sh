#!/bin/bash
# on_display.sh PREFIX COMMAND...: runs COMMAND in the Wine prefix PREFIX on a virtual display of
# its own. The prefix is the window tests' alone: Wine's desktop follows the display of the
# program that started its server, so programs started without one (the other tests) must not
# share it. Its programs have ended before the display goes.
export WINEPREFIX=$1
shift
unset WINEPATH
exec xvfb-run -a -s "-screen 0 1024x768x24" \
    bash -c '"$@"; status=$?; wineserver -w; exit $status' on_display "$@"
