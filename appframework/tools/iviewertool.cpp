/*
 * Recovers the tool interface from a counted object by a dynamic cast.
 */
#include "appframework/tools/iviewertool.h"

#include "base/object/cmobject.h"

IViewerTool* IViewerTool::fromObject(CmObject* object)
{
    return dynamic_cast<IViewerTool*>(object);
}
