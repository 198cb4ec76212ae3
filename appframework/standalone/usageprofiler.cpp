/*
 * Converts between a borrowed list of usage counters and an attribute tree, one text per counter.
 * Writing walks the list, lets each counter format itself and adds up the counts; reading lets
 * each text parse itself into a new counter and appends it to the list. Both give up with false
 * when there is no list.
 */
#include "appframework/standalone/usageprofiler.h"

#include <cstdint>

#include "appframework/standalone/usageprofile.h"
#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/application/uapplication.h"

CM_DEFINE_CLASS_RECORD(UsageProfiler, CmObject, nullptr, 0)

namespace
{

constexpr const char* kProfilesKey = "Profiles";

}  // namespace

bool UsageProfiler::writeToAttributes(FAttributes& attributes)
{
    UApplication* application = UApplication::get();
    if (!application || !list)
        return false;
    attributes.setCString("Application Name", application->getTitle(), true);
    attributes.setCString("Application Version", application->getVersionText(), true);
    int64_t total = 0;
    for (const CmLinkedListNode* node = list->getHead(); node; node = node->next)
        if (auto* profile = cmCast<UsageProfile>(node->element))
        {
            FString text;
            profile->toProfileText(text);
            attributes.appendStringListValue(kProfilesKey, text.text() ? text.text() : "", true);
            total += profile->getCount();
        }
    attributes.setInt64("Total Actions", total);
    return true;
}

bool UsageProfiler::readFromAttributes(FAttributes& attributes)
{
    if (!list)
        return false;
    const int32_t count = attributes.getListCount(kProfilesKey);
    // Reading goes through a cursor; without the reset, a tree already read from would continue
    // where it stopped.
    attributes.resetListCursor(kProfilesKey);
    for (int32_t i = 0; i < count; i++)
    {
        FTypes::String text;
        if (!attributes.getNextStringListValue(kProfilesKey, text))
            break;
        CmRef<UsageProfile> profile = CmRef<UsageProfile>::adopt(new UsageProfile);
        if (!profile->fromProfileText(text.text()))
            continue;
        // detach gives up the CmRef's hold, so a counter the list refuses has to be released by
        // hand.
        UsageProfile* read = profile.detach();
        if (!list->append(read))
            read->release();
    }
    return true;
}
