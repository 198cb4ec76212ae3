/*
 * Keeps the plug-in instances in order of registration, so the notification goes to the oldest one
 * still registered.
 */
#include "plugin/shell/vstpluginapplication.h"

#include <algorithm>

#include "plugin/adaptor/cplugin.h"

CM_DEFINE_CLASS_RECORD(VSTPluginApplication, UPluginApplication, nullptr, 0)

void VSTPluginApplication::notifyFirstPlugIn()
{
    if (!plugins.empty())
        plugins.front()->applicationNotify();
}

bool VSTPluginApplication::addPlugIn(CPlugIn* plugin)
{
    // Duplicates are not filtered: an instance added twice needs two removals.
    plugins.push_back(plugin);
    return true;
}

bool VSTPluginApplication::removePlugIn(CPlugIn* plugin)
{
    auto found = std::find(plugins.begin(), plugins.end(), plugin);
    if (found == plugins.end())
        return false;
    plugins.erase(found);
    return true;
}
