/*
 * Saves one window's state into an attribute tree through a factory and later asks the factory of
 * the stored id to build the window again. capture fills the tree, writeToAttributes and
 * readFromAttributes carry it together with the id, and restore and getFrame read it. The older
 * archive form fills only the id and the raw bytes, so it gives those two nothing to work from.
 */
#include "gui/windowmanager/uwindowstate.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "gui/windowmanager/uwindowfactory.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UWindowState, CmObject)

namespace
{

// The size that stands in for a missing "Size" of a state's frame.
constexpr int32_t kWindowStateDefaultExtent = 10;

}  // namespace

UWindowState::UWindowState(const char* factoryId) : factoryId(factoryId ? factoryId : "") {}

UWindowState::UWindowState(const UWindowState& other) : CmObject(other), factoryId(other.factoryId)
{
    // Each copy gets its own tree: capture empties a tree in place and would otherwise clear the
    // other state's too.
    if (other.state)
        state = CmRef<FAttributes>::adopt(static_cast<FAttributes*>(other.state->clone()));
}

UWindowState::~UWindowState() = default;

bool UWindowState::capture(UWindow* window, UWindowFactory* factory, int32_t argument)
{
    if (state)
        state->removeAll();
    else
        state = CmRef<FAttributes>::adopt(new FAttributes);
    // A null window or factory gives false and leaves the tree empty, not as it was before the
    // call.
    return window && factory && factory->saveWindowState(window, *state, argument);
}

UWindow* UWindowState::restore(int32_t argument)
{
    UWindowManager* manager = UWindowManager::instance();
    UWindowFactory* factory = manager->findFactory(factoryId.text() ? factoryId.text() : "");
    if (!factory || !state)
        return nullptr;
    state->resetAllCursors();
    return factory->restoreWindow(*state, argument);
}

bool UWindowState::getFrame(FTypes::Rect& rect, FString& idText) const
{
    if (!state)
        return false;
    int64_t minimized = 0;
    if (state->findInt64("Minimized", &minimized) && minimized != 0)
        return false;
    // Set before the position is looked up, so a false answer for a missing "Position" still
    // leaves the id in idText; a minimised window leaves idText alone.
    idText = factoryId;
    FAttributes* position = state->getSubAttributes("Position");
    if (!position)
        return false;
    int32_t left = 0;
    int32_t top = 0;
    position->getInt32("H", &left);
    position->getInt32("V", &top);
    int32_t width = kWindowStateDefaultExtent;
    int32_t height = kWindowStateDefaultExtent;
    if (FAttributes* size = state->getSubAttributes("Size"))
    {
        size->getInt32("H", &width);
        size->getInt32("V", &height);
    }
    // A position of H 20, V 30 without a "Size" gives (20, 30, 30, 40).
    rect = FTypes::Rect(left, top, left + width, top + height);
    return true;
}

bool UWindowState::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("Factory ID", factoryId, true);
    if (state)
        attributes.setObject("State", state->clone(), 1);
    return true;
}

bool UWindowState::readFromAttributes(FAttributes& attributes)
{
    FString text;
    if (attributes.getString("Factory ID", text))
        factoryId = text;
    // A source without "State" drops the tree held so far, while a missing "Factory ID" keeps the
    // old id.
    state = CmRef<FAttributes>::retain(attributes.getSubAttributes("State"));
    return true;
}

bool UWindowState::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !factoryId.readFromArchive(archive))
        return false;
    int32_t size = 0;
    // Refusing negative sizes here keeps the cast to uint32_t below from turning -1 into
    // 4294967295.
    if (!stream->readInt32(size) || size < 0 || size >= kMaxLegacyBytes)
        return false;
    const int64_t remaining = stream->getRemainingBytes();
    if (remaining != FStream::kUnknownRemaining && size > remaining)
        return false;
    legacyBytes.setSize(0);
    legacyBytes.rewind();
    if (size > 0 && !legacyBytes.readFrom(stream, uint32_t(size)))
        return false;
    legacyBytes.compact();
    legacyBytes.rewind();
    return true;
}
