#include "testsupport/sourcedir.h"

// ORV_CHECKOUT_DIR is given to this source alone (see CMakeLists.txt).
const char* orvtest::sourceDir()
{
    return ORV_CHECKOUT_DIR;
}
