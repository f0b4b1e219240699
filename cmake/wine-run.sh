#!/bin/bash
# Runs a Windows program of the build under Wine, in the build's own Wine
# prefix, with the build's DLLs on the search path.
#
# usage: wine-run.sh BUILD_DIR PROGRAM [ARGS...]
# Wine's window driver needs an X display: run the tests inside xvfb-run.
set -euo pipefail
build_dir=$1
shift
export WINEPREFIX="$build_dir/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPATH="$build_dir/bin"
exec wine "$@"
