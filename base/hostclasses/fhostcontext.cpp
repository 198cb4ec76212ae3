/*
 * Holds one program-wide context pointer that set exchanges and get reads, with no locking.
 */
#include "base/hostclasses/fhostcontext.h"

namespace
{

constinit FUnknown* hostContext = nullptr;

}  // namespace

FUnknown* FHostContext::get()
{
    return hostContext;
}

FUnknown* FHostContext::set(FUnknown* context)
{
    FUnknown* previous = hostContext;
    hostContext = context;
    return previous;
}
