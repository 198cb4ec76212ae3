/*
 * Keeps one retained bundle in a global behind its own mutex; one call swaps it, the other hands
 * it out.
 */
#include "platform/modules/pluginbundle.h"

#include <mutex>
#include <utility>

namespace
{

std::mutex pluginBundleLock;
PlatformBundleRef pluginBundle = nullptr;

}  // namespace

namespace platformbundle
{

void setPluginBundle(PlatformBundleRef bundle)
{
    // Retained before the old one is released, so recording the same bundle again cannot free it.
    if (bundle)
        retain(bundle);
    PlatformBundleRef previous = nullptr;
    {
        std::lock_guard<std::mutex> hold(pluginBundleLock);
        previous = std::exchange(pluginBundle, bundle);
    }
    if (previous)
        release(previous);
}

PlatformBundleRef copyPluginBundle()
{
    std::lock_guard<std::mutex> hold(pluginBundleLock);
    // Retained under the lock, so a concurrent swap cannot free it first.
    return pluginBundle ? retain(pluginBundle) : nullptr;
}

}  // namespace platformbundle
