#!/usr/bin/env bash
# Ends the Windows tests' shared Wine prefix once the last test that needs it is done:
# its server and every program it ran, so that none outlives the tests. Fails when
# one is left.
#
# usage: end-wine-prefix.sh PREFIX
set -u
source "$(dirname "$0")/../lib/wine-end.sh"
end_wine_prefix "$1"
