/*
 * Runs a compiled script through the engine context of its script context and turns the engine's
 * tagged value into a variant. The script context is held by reference from construction to
 * destruction, because both execute and the final release of the script reach the engine through
 * it.
 */
#include "io/components/scripts/fscript.h"

#include "base/object/ftaggedvalue.h"
#include "base/runtime/fmemoryallocatorimp.h"
#include "base/values/cmvariant.h"
#include "io/components/scripts/fscriptcontext.h"
#include "io/components/scripts/iscriptengine.h"

CM_DEFINE_CLASS(FScript, CmObject)

namespace
{

// A result text that the engine allocated through IMemoryAllocator and
// leaves to the receiver to free: this flag together with the string type.
constexpr uint16_t kEngineOwned = 0x100;

IScriptEngineContext* engineContextOf(const FScriptContext* context)
{
    return context ? context->getEngineContext() : nullptr;
}

}  // namespace

FScript::FScript(uint32_t handle, FScriptContext* context) : handle(handle), context(context)
{
    if (context)
        context->addRef();
}

FScript::FScript(const FScript& other) : CmObject(other), handle(0), context(other.context)
{
    if (context)
        context->addRef();
}

FScript::~FScript()
{
    // The script goes back before the context is released, as the engine is found through the
    // context.
    if (handle != 0)
        if (IScriptEngineContext* engine = engineContextOf(context))
            engine->releaseScript(handle);
    if (context)
        context->release();
}

bool FScript::execute(CmVariant* result)
{
    IScriptEngineContext* engine = engineContextOf(context);
    if (!engine)
        return false;
    if (!result)
        return engine->execute(handle, nullptr) == kResultOk;

    FTaggedValue value;
    const bool ran = engine->execute(handle, &value) == kResultOk;
    if (ran)
    {
        // The low four bits hold the type; masking drops flags such as 0x100, so an engine-owned
        // text is still seen as kString.
        switch (value.type & 0x0F)
        {
            case FTaggedValue::kInteger:
            case FTaggedValue::kFloat:
            case FTaggedValue::kString:
                result->fromTaggedValue(value);  // a text is copied
                break;
            default:
                result->clear();
                break;
        }
    }
    // Done after the copy and also after a failed run, so the engine's text is not leaked.
    // Emptying the value keeps clear from touching the freed text.
    if ((value.type & kEngineOwned) && (value.type & 0x0F) == FTaggedValue::kString)
    {
        FMemoryAllocatorImp::instance().free(value.value.string);
        value.type = FTaggedValue::kEmpty;
        value.value.string = nullptr;
    }
    value.clear();
    return ran;
}
