/*
 * Keeps the cached cursor across a re-read unless the path differs.
 */
#include "gui/skin/resources/fcursornode.h"

#include <string>

void FCursorNode::readAttributes(const CmArray& attributes)
{
    // Copied before the base call assigns the new path.
    const std::string before(getPath());
    FResNode::readAttributes(attributes);
    if (before != getPath())
        cursor = nullptr;
}
