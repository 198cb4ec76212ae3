#pragma once
// A listener of the native file system's volume messages for the event
// tests: it records each "VolMount" and "VolUnmount" with its root's native
// text.

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmobject.h"
#include "io/paths/fnpath.h"

namespace eventtest
{

class VolumeNews : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        std::string text = message->getName();
        if (auto* root = cmCast<FNPath>(message->getObject("kRootPath")))
        {
            char path[FNPath::kNativeSize];
            root->toNative(path);
            text += std::string(" ") + path;
        }
        received.push_back(text);
        return 1;
    }
    std::vector<std::string> received;
};

}  // namespace eventtest
