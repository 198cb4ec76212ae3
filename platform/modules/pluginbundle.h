#pragma once
// The plug-in's own bundle: the library start-up records it (the bundle
// folder around the plug-in's shared object) and the library shut-down
// clears it again. Null outside the plug-in. The toolkit reads it where the
// plug-in's own pictures are wanted, such as the icon of its alerts.
//
// Safe from any thread.

#include "platform/modules/platformbundle.h"

namespace platformbundle
{

// Keeps a retain of bundle (null clears the record) and releases the bundle
// recorded before.
void setPluginBundle(PlatformBundleRef bundle);
// The recorded bundle with one retain for the caller, or null.
PlatformBundleRef copyPluginBundle();

}  // namespace platformbundle
