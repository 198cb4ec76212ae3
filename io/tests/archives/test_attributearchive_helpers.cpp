/*
 * Registers C in one source file, so that the linked tests share a single definition.
 */
#include "io/tests/archives/test_attributearchive_helpers.h"

namespace archivetest
{

CM_DEFINE_CLASS(C, CmObject)

}  // namespace archivetest
