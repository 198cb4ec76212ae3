/*
 * Defines the class record of TextDocument, the document class the tests share.
 */
#include "appframework/tests/application/applicationtesthelpers.h"

namespace apptest
{

CM_DEFINE_CLASS(TextDocument, GDocument)

}  // namespace apptest
