/*
 * Lets scripts fetch and add bitmaps of the current skin by name. A fetch looks in the cache
 * first, then in the current description, and wraps what it finds in a USBitmap that the cache
 * keeps. An add goes the other way: it unwraps a USBitmap and puts its bitmap into a new resource
 * node. A skin change empties the cache, so later fetches ask the description again.
 */
#include "gui/skinscripts/usskin.h"

#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/resources/fresourcenodes.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/fsectionnodes.h"
#include "gui/skinscripts/scriptvalues.h"
#include "gui/skinscripts/usbitmap.h"

CM_DEFINE_CLASS(USSkin, FScriptObject)

namespace
{
constexpr FScriptMethodInfo kMethods[] = {
    {USSkin::kGetBitmap, "getBitmap", 1, 0},
    {USSkin::kAddBitmap, "addBitmap", 2, 0},
};

// The description scripts see: the current wizard's, else the shared one's.
UIDescription* currentDescription()
{
    // The description may be null; both branches of invoke test for that.
    return UIWizard::getCurrentOrShared()->getDescription();
}
}  // namespace

const ScriptClassInfo USSkin::classInfo = {"Skin", nullptr, 1, scriptvalue::kNoProperties, 2, kMethods};

USSkin::USSkin() = default;

// The entries are counted references, so both caches share the USBitmap objects, yet clearing one
// leaves the other filled.
USSkin::USSkin(const USSkin& other) : FScriptObject(other), ISkinDependent(other), cache(other.cache) {}

USSkin::~USSkin() = default;

void USSkin::skinChanged()
{
    cache.clear();
}

int32_t USSkin::setProperty(int8_t, const FTaggedValue&)
{
    return kResultFalse;
}

int32_t USSkin::getProperty(int8_t, FTaggedValue&)
{
    return kResultFalse;
}

int32_t USSkin::invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result)
{
    using namespace scriptvalue;
    if (method == kGetBitmap && count >= 1 && isNonEmptyText(arguments[0]))
    {
        const char* name = toText(arguments[0]);
        for (const auto& entry : cache)
            if (entry.first == name)
            {
                setObject(result, entry.second.get(), false);
                return kResultOk;
            }
        UIDescription* description = currentDescription();
        UBitmap* bitmap = description ? description->getBitmap(name) : nullptr;
        // A miss is not cached, so the same name is looked up again on the next call.
        if (!bitmap)
            return kResultFalse;
        auto made = CmRef<USBitmap>::adopt(new USBitmap(bitmap));
        // The result has to be set before the move below, which leaves made empty.
        setObject(result, made.get(), false);
        cache.emplace_back(name, std::move(made));
        return kResultOk;
    }
    if (method == kAddBitmap && count >= 2 && isNonEmptyText(arguments[0]))
    {
        auto* bitmap = cmCast<USBitmap>(toScriptObject(arguments[1]));
        UIDescription* description = currentDescription();
        if (!bitmap || !bitmap->getBitmap() || !description || !description->getRoot())
            return kResultFalse;
        auto* node = new FBitmapNode;
        node->setName(toText(arguments[0]));
        description->replaceNodeBitmap(node, bitmap->getBitmap());
        // The node belongs to this method until the resources accept it, so a refusal has to
        // delete it here.
        if (!description->getRoot()->getResources()->addChildSorted(node))
        {
            delete node;
            return kResultFalse;
        }
        return kResultOk;
    }
    return kResultFalse;
}
