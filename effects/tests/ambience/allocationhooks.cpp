// The engine tests' one copy of the counting operator new, for the tests that
// show the real-time paths allocate nothing.

#include "testsupport/countingoperatornew.h"
