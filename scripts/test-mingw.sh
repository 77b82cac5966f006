#!/usr/bin/env bash
# The Windows build's part of the test run: cross-build, its tests under Wine, and the program
# tried under Wine on a private X server.
exec "$(dirname "$0")/../tools/mingw-test.sh"
