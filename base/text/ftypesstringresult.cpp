/*
 * Wraps a text in a reference-counted object that deletes itself when release drops the count to
 * zero; construction and destruction keep the object count in step.
 */
#include "base/text/ftypesstringresult.h"

#include "base/object/objectcount.h"

constinit const FUID IStringResult::iid(0x550798BC, 0x872049DB, 0x84920A15, 0x3B50B7A8);

namespace FTypes
{

StringResult::StringResult()
{
    incrementObjectCount();
}

StringResult::~StringResult()
{
    decrementObjectCount();
}

int32_t StringResult::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IStringResult::iid)
    {
        // The caller gets its own reference and must release it.
        addRef();
        *object = static_cast<IStringResult*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

int32_t StringResult::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t StringResult::release()
{
    // Acquire-release ordering lets the deleting thread see other threads' earlier writes; the
    // local stays readable after the delete.
    const int32_t left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

void StringResult::setText(const char* newText)
{
    text.assignCString(newText, -1);
}

}  // namespace FTypes
