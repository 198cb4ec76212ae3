/*
 * Supplies the translated name and a fresh line manipulator for each press; the tool keeps no
 * pointer to the manipulator it returns.
 */
#include "appframework/tools/glinetool.h"

#include "appframework/tools/glinemanipulator.h"
#include "base/text/ulanguageinfo.h"

CM_DEFINE_CLASS(GLineTool, GTool)

namespace
{
UTranslatableText displayName{"Line"};
}

const char* GLineTool::getDisplayName()
{
    return getTranslatedText(displayName);
}

GManipulator* GLineTool::createManipulator(UView* target, const FTypes::Point& point)
{
    return new GLineManipulator(target, point);
}
