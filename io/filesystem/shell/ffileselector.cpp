/*
 * Holds the registered dialog factory in an atomic pointer and gives the optional dialog methods
 * their empty defaults.
 */
#include "io/filesystem/shell/ffileselector.h"

#include <atomic>

namespace
{

std::atomic<FFileSelector::Factory> registeredFactory{nullptr};

}  // namespace

void FFileSelector::setWindow(UWindow*) {}

void FFileSelector::setView(UView*, int32_t) {}

uint8_t FFileSelector::getReplyFlag() const
{
    return 0;
}

FFileSelector::Factory FFileSelector::setFactory(Factory factory)
{
    return registeredFactory.exchange(factory);
}

FFileSelector* FFileSelector::create(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex,
                                     FPath* start)
{
    // One load serves both the test and the call, so the factory cannot become null in between if
    // another thread unregisters it.
    const Factory factory = registeredFactory.load();
    return factory ? factory(mode, title, types, typeIndex, start) : nullptr;
}
