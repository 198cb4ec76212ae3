// The one file of the instrument tests that replaces the global operator new
// with the counting one, so that tests of real-time paths can count
// allocations (testsupport/allocationcounter.h).

#include "testsupport/countingoperatornew.h"
