# How long the suite waits for an event before it gives up, in seconds: one
# budget for the test programs (the CMake of the tests reads the number here
# for tests/events.h) and for the scripts (they source this file, or are
# started by one that did). Long enough for a loaded machine, as no test
# concludes anything from the wait. PELLIMORAN_WAIT_S set beforehand replaces
# it for the scripts.
: "${PELLIMORAN_WAIT_S:=60}"
export PELLIMORAN_WAIT_S
