/*
 * Records the windows that have a factory, one state for each saved window plus their stacking
 * order, and later brings them back. capture fills states and zOrder from the two planes; restore
 * makes windows from the states, closes managed ones that did not come back and restacks the rest;
 * reopenWindow runs one state for one window. zOrder holds indexes into states, so the order of
 * states must not change without it. The same data is stored as an attribute tree or as a
 * versioned archive.
 */
#include "gui/windowmanager/uwindowlayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/windowmanager/uwindowfactory.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UWindowLayout, CmObject)

namespace
{

// What a restore or a re-open works with; the windows are held for the
// time they are used, so a window a factory closes meanwhile stays valid.
UWindowLayout* layoutBeingRestored = nullptr;
CmRef<UWindow> pendingReopenWindow;
// Not a reference: reopenWindow holds the state for as long as this points to it.
UWindowState* pendingReopenState = nullptr;

// Smallest stored sizes, used to bound counts by what a stream still holds.
constexpr int64_t kLayoutMinStateTreeBytes = 4;
constexpr int64_t kLayoutMinLegacyStateBytes = 8;

// The windows of the panel plane, then of the top plane, front to back.
std::vector<CmRef<UWindow>> managedPlaneWindows()
{
    // A snapshot with references of its own, so callers can close or restack windows while walking
    // it, although that changes the planes' lists.
    std::vector<CmRef<UWindow>> windows;
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return windows;
    for (UWindowPlane* plane : {desktop->getPanelPlane(), desktop->getTopPlane()})
        for (UView* view : plane->getWindows())
            if (UWindow* window = cmCast<UWindow>(view))
                windows.push_back(CmRef<UWindow>::retain(window));
    return windows;
}

bool heldByManagedPlane(UWindow* window)
{
    UDesktop* desktop = UDesktop::get();
    return desktop &&
           (desktop->getTopPlane()->containsWindow(window) || desktop->getPanelPlane()->containsWindow(window));
}

// Refuses a count that the rest of the stream cannot hold, before memory is reserved for it. With
// 20 bytes left and a unit of 8, 20 / 8 gives 2, so a count of 3 fails. Dividing avoids the
// overflow that count * unit could bring. When the remaining length is unknown the count passes,
// and a short stream has to show in the reads that follow.
bool layoutCountFitsStream(FStream& stream, int64_t count, int64_t unit)
{
    const int64_t remaining = stream.getRemainingBytes();
    return remaining == FStream::kUnknownRemaining || count <= remaining / unit;
}

}  // namespace

UWindowLayout::UWindowLayout(const char* name, uint16_t flags) : name(name ? name : ""), flags(flags) {}

UWindowLayout::UWindowLayout(const UWindowLayout& other)
    : CmObject(other), id(other.id), name(other.name), zOrder(other.zOrder), flags(other.flags),
      screenWidth(other.screenWidth), screenHeight(other.screenHeight)
{
    // States are copied and not shared, so changing a state of one layout leaves the other alone.
    // Their order is kept, which keeps the copied zOrder valid.
    for (const CmRef<UWindowState>& state : other.states)
        states.push_back(CmRef<UWindowState>::adopt(new UWindowState(*state)));
}

UWindowLayout::~UWindowLayout()
{
    // The pointer holds no reference, so it is cleared here; otherwise getLayoutBeingRestored
    // would return a destroyed layout.
    if (layoutBeingRestored == this)
        layoutBeingRestored = nullptr;
}

UWindowState* UWindowLayout::getStateAt(int32_t index) const
{
    return index >= 0 && index < getStateCount() ? states[size_t(index)].get() : nullptr;
}

void UWindowLayout::addState(UWindowState* state)
{
    if (state)
        states.push_back(CmRef<UWindowState>::retain(state));
}

bool UWindowLayout::getWindowFrame(int32_t index, FTypes::Rect& rect, FString& idText) const
{
    UWindowState* state = getStateAt(index);
    return state && state->getFrame(rect, idText);
}

UWindowLayout* UWindowLayout::getLayoutBeingRestored()
{
    return layoutBeingRestored;
}

UWindow* UWindowLayout::getPendingWindow()
{
    return pendingReopenWindow.get();
}

UWindowState* UWindowLayout::getPendingState()
{
    return pendingReopenState;
}

// ----- capture and restore -------------------------------------------------------------------

bool UWindowLayout::capture(int32_t argument)
{
    UWindowManager* manager = UWindowManager::instance();
    UDesktop* desktop = UDesktop::get();
    if (manager->recordsScreenSize() && desktop)
    {
        const FTypes::Rect frame = desktop->getDesktopRect();
        screenWidth = frame.right - frame.left;
        screenHeight = frame.bottom - frame.top;
    }
    states.clear();
    flags |= kHasContent;

    struct Pair
    {
        UWindow* window;
        UWindowFactory* factory;
    };
    const std::vector<CmRef<UWindow>> windows = managedPlaneWindows();
    // Keeps the front to back order, which zOrder needs, because pairs is reordered below.
    std::vector<UWindow*> planeOrder;
    std::vector<Pair> pairs;
    for (const CmRef<UWindow>& window : windows)
        if (UWindowFactory* factory = manager->findFactoryForWindow(window.get()))
        {
            planeOrder.push_back(window.get());
            pairs.push_back({window.get(), factory});
        }

    // A window goes after its parent window, so that a restore makes the
    // parent first. Bounded, so that windows that name each other as
    // parents cannot keep the loop going.
    for (size_t round = 0; round < pairs.size() * pairs.size(); ++round)
    {
        // One move per round, after which the scan starts again because the erase shifted the
        // indexes. Given C, A, P with P the parent of C, the first round moves C to the end,
        // giving A, P, C; the second finds no parent behind its child and stops.
        bool moved = false;
        for (size_t i = 0; i < pairs.size() && !moved; ++i)
        {
            UWindow* parent = pairs[i].window->getParentWindow();
            if (!parent)
                continue;
            for (size_t j = i + 1; j < pairs.size(); ++j)
                if (pairs[j].window == parent)
                {
                    const Pair child = pairs[i];
                    pairs.erase(pairs.begin() + std::ptrdiff_t(i));
                    pairs.push_back(child);
                    moved = true;
                    break;
                }
        }
        if (!moved)
            break;
    }

    std::vector<std::pair<UWindow*, int32_t>> saved;
    for (const Pair& pair : pairs)
    {
        const char* factoryId = pair.factory->getId();
        if (!factoryId || !*factoryId)
            continue;
        CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new UWindowState(factoryId));
        if (!state->capture(pair.window, pair.factory, argument))
            continue;
        // Taken before the push_back, so it is the index the state is about to get. Windows
        // skipped above use up no index.
        saved.emplace_back(pair.window, int32_t(states.size()));
        states.push_back(std::move(state));
    }

    // Turns the plane order into state indexes. With the planes showing C, A, P and the states
    // stored as A, P, C, the result is 2, 0, 1. Windows without a saved state are left out.
    zOrder.clear();
    for (UWindow* window : planeOrder)
        for (const auto& [savedWindow, index] : saved)
            if (savedWindow == window)
            {
                zOrder.push_back(index);
                break;
            }
    return true;
}

bool UWindowLayout::restore(int32_t argument)
{
    if (!(flags & kHasContent))
        return false;
    // Making and closing windows runs other code, which could let go of the layout or the manager;
    // both are held until the restore ends.
    CmRef<UWindowLayout> hold = CmRef<UWindowLayout>::retain(this);
    UWindowManager* manager = UWindowManager::instance();
    CmRef<UWindowManager> holdManager = CmRef<UWindowManager>::retain(manager);

    bool scaled = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    if (UDesktop* desktop = UDesktop::get(); desktop && screenWidth > 0 && screenHeight > 0)
    {
        const FTypes::Rect frame = desktop->getDesktopRect();
        const int32_t width = frame.right - frame.left;
        const int32_t height = frame.bottom - frame.top;
        // Frames are scaled only when the recorded screen exceeds the present one in at least one
        // direction. Recorded 2000 x 1000 and now 1000 x 1000 gives scaleX 0.5 and scaleY 1.0. On
        // a larger screen the frames stay as stored, and a recorded size of 0 turns scaling off.
        if (screenWidth > width || screenHeight > height)
        {
            scaled = true;
            scaleX = double(width) / double(screenWidth);
            scaleY = double(height) / double(screenHeight);
        }
    }
    // The former value is kept and put back at the end, so that a restore inside another one
    // leaves the outer layout in place.
    UWindowLayout* previousLayout = std::exchange(layoutBeingRestored, this);

    // The windows the factories manage go unless the layout makes them again.
    std::vector<CmRef<UWindow>> closeList;
    for (CmRef<UWindow>& window : managedPlaneWindows())
    {
        // The window being re-opened is reused below, so it must not get onto the close list.
        if (window.get() == pendingReopenWindow.get())
            continue;
        UWindowFactory* factory = manager->findFactoryForWindow(window.get());
        if (!factory || !factory->isManaged(window.get(), argument))
            continue;
        // Windows on the close list lose their activation now, so that finding one of them active
        // after its state was restored means the restore activated it.
        if (UWindow::getActiveWindow() == window.get())
            window->makeInactive();
        closeList.push_back(std::move(window));
    }

    // One slot per state, left empty where no window came back, so that the indexes in zOrder
    // still fit.
    std::vector<CmRef<UWindow>> restored(states.size());
    UWindow* toActivate = nullptr;
    std::vector<UWindow*> activeOthers;
    {
        UWindowManager::FlagScope restoring(*manager, UWindowManager::kRestoring);
        for (size_t index = 0; index < states.size(); ++index)
        {
            UWindowState* state = states[index].get();
            CmRef<UWindow> window;
            // Uses the window that reopenWindow put forward instead of making a second one. Moving
            // it out and clearing the state ends the pending pair, so it is used once.
            if (state == pendingReopenState && pendingReopenWindow)
            {
                window = std::move(pendingReopenWindow);
                pendingReopenState = nullptr;
            }
            else
                window = CmRef<UWindow>::retain(state->restore(argument));
            if (!window)
                continue;
            FTypes::Rect frame;
            FString factoryId;
            if (scaled && state->getFrame(frame, factoryId))
            {
                // With scaleX 0.5, a frame from 100 to 500 moves to 50 and becomes 200 wide;
                // fractions are cut off. A window without the kSizable style is moved but keeps
                // its size.
                window->setPosition(FTypes::Point(int32_t(frame.left * scaleX), int32_t(frame.top * scaleY)));
                if (window->getStyle() & UWindow::kSizable)
                    window->setSize(FTypes::Point(int32_t((frame.right - frame.left) * scaleX),
                                                  int32_t((frame.bottom - frame.top) * scaleY)));
            }
            if (UWindow::getActiveWindow() == window.get())
                toActivate = window.get();
            // A state may hand back a window that was already open; left on the list, it would be
            // closed just below.
            closeList.erase(std::remove(closeList.begin(), closeList.end(), window), closeList.end());
            restored[index] = std::move(window);
        }

        // Closing one window can take others with it, so each is looked up in the planes again
        // right before its close.
        for (const CmRef<UWindow>& window : closeList)
            if (heldByManagedPlane(window.get()))
                window->close();

        // Stacking: panels and other windows, in z-order (or restore order).
        std::vector<UWindow*> panels;
        std::vector<UWindow*> others;
        // The indexes may come from a stored layout and are not checked when read, so those out of
        // range are passed over here, as are empty slots and minimized windows.
        auto take = [&](int32_t index)
        {
            if (index < 0 || size_t(index) >= restored.size() || !restored[size_t(index)])
                return;
            UWindow* window = restored[size_t(index)].get();
            if (window->isMinimized())
                return;
            (window->isKindOf("UPanel") ? panels : others).push_back(window);
        };
        if (!zOrder.empty())
            for (int32_t index : zOrder)
                take(index);
        else
            for (size_t index = 0; index < restored.size(); ++index)
                take(int32_t(index));

        UDesktop* desktop = UDesktop::get();
        // Goes from back to front, because each call puts its window above the earlier ones: for
        // A, B, C the calls run C, B, A and A ends on top. When a window is to be activated, this
        // pass is skipped and that window is brought forward after the restore.
        if (desktop && !toActivate)
            for (auto window = others.rbegin(); window != others.rend(); ++window)
                if (desktop->getTopPlane()->containsWindow(*window))
                    (*window)->bringToFront();
        if (desktop)
            for (auto panel = panels.rbegin(); panel != panels.rend(); ++panel)
                if (desktop->getPanelPlane()->containsWindow(*panel))
                    (*panel)->bringToFront();

        activeOthers = std::move(others);
    }

    // The restore is over before the chosen window is activated: what its
    // activation sets off is ordinary work, not part of the restore.
    UDesktop* desktop = UDesktop::get();
    if (toActivate)
    {
        CmRef<UWindow> active = CmRef<UWindow>::retain(toActivate);
        if (desktop)
            desktop->getTopPlane()->bringToFront(toActivate);
        toActivate->makeActive();
    }
    else
        for (size_t i = 0; i < activeOthers.size(); ++i)
            activeOthers[i]->setHilite(i == 0);
    layoutBeingRestored = previousLayout;
    return true;
}

bool UWindowLayout::reopenWindow(int32_t argument, UWindow* window)
{
    UWindowManager* manager = UWindowManager::instance();
    UWindowFactory* factory = window ? manager->findFactoryForWindow(window) : nullptr;
    if (!factory)
        return false;
    CmRef<UWindowLayout> hold = CmRef<UWindowLayout>::retain(this);
    const FString factoryId(factory->getId() ? factory->getId() : "");
    // The first state with the window's factory id is taken, so of several windows from one
    // factory the one stored first supplies the state.
    UWindowState* found = nullptr;
    for (const CmRef<UWindowState>& state : states)
        if (state->getFactoryId().compareString(factoryId, 0) == 0)
        {
            found = state.get();
            break;
        }
    if (!found)
        return false;

    // The layout, window and state are set before the state is restored, for the getters and for a
    // restore called from within. The old values are kept, so that re-opens can nest.
    UWindowLayout* previousLayout = std::exchange(layoutBeingRestored, this);
    CmRef<UWindow> previousWindow = std::exchange(pendingReopenWindow, CmRef<UWindow>::retain(window));
    UWindowState* previousState = std::exchange(pendingReopenState, found);
    // Keeps the state alive even if code run by the restore clears or replaces the layout's
    // states.
    CmRef<UWindowState> holdState = CmRef<UWindowState>::retain(found);
    CmRef<UWindow> reopened;
    {
        UWindowManager::FlagScope restoring(*manager, UWindowManager::kRestoring);
        reopened = CmRef<UWindow>::retain(found->restore(argument));
        if (reopened && !reopened->isMinimized())
            reopened->bringToFront();
    }
    // The pending values end with the re-open whether or not a restore
    // took them, so no window stays held past it.
    pendingReopenWindow = std::move(previousWindow);
    pendingReopenState = previousState;
    layoutBeingRestored = previousLayout;
    // True only when the state gave back the very window passed in; another window has been
    // brought forward, but counts as a failure.
    return reopened && reopened.get() == window;
}

// ----- stored forms ---------------------------------------------------------------------------

bool UWindowLayout::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("Name", name, true);
    for (const CmRef<UWindowState>& state : states)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        if (!state->writeToAttributes(*tree))
            return false;
        // detach gives up the local reference, so the tree passes to the list and is not released
        // here.
        attributes.appendSubAttributes("Window States", tree.detach());
    }
    for (int32_t index : zOrder)
        attributes.appendIntListValue("Z-Order", index);
    if (screenWidth > 0)
        attributes.setInt32("ScreenWidth", screenWidth);
    if (screenHeight > 0)
        attributes.setInt32("ScreenHeight", screenHeight);
    // kLocked is the only flag this form stores; reading it back sets kHasContent by itself.
    if (flags & kLocked)
        attributes.setInt32("Locked", 1);
    attributes.setInt32("ID", id);
    return true;
}

bool UWindowLayout::readFromAttributes(FAttributes& attributes)
{
    flags |= kHasContent;
    FString text;
    if (attributes.getString("Name", text))
        name = text;
    states.clear();
    // The read position belongs to the attributes object, so it is reset in case the list was
    // walked before.
    attributes.resetListCursor("Window States");
    while (CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(attributes.getNextSubAttributes("Window States")))
    {
        CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new UWindowState);
        if (state->readFromAttributes(*tree))
            states.push_back(std::move(state));
    }
    zOrder.clear();
    attributes.resetListCursor("Z-Order");
    int32_t index = 0;
    while (attributes.getNextIntListValue("Z-Order", &index))
        zOrder.push_back(index);
    // Zeroed first, because the writer leaves out sizes that are not positive; a missing entry
    // then means no scaling in restore.
    screenWidth = 0;
    screenHeight = 0;
    attributes.getInt32("ScreenWidth", &screenWidth);
    attributes.getInt32("ScreenHeight", &screenHeight);
    int64_t locked = 0;
    attributes.findInt64("Locked", &locked);
    setFlag(kLocked, locked != 0);
    attributes.getInt32("ID", &id);
    return true;
}

bool UWindowLayout::writeToArchive(FArchive& archive)
{
    // The order of the writes is the file format and must match readFromArchive: version, name,
    // state count, trees, z-order, flags, width, height. The id is not part of it, unlike in the
    // attribute form.
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeInt32(kArchiveVersion) || !name.writeToArchive(archive) ||
        !stream->writeInt32(getStateCount()))
        return false;
    for (const CmRef<UWindowState>& state : states)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        if (!state->writeToAttributes(*tree) || !tree->writeToArchive(archive))
            return false;
    }
    if (!stream->writeInt32(int32_t(zOrder.size())))
        return false;
    for (int32_t index : zOrder)
        if (!stream->writeInt32(index))
            return false;
    return stream->writeInt16(int16_t(flags)) && stream->writeInt32(screenWidth) && stream->writeInt32(screenHeight);
}

bool UWindowLayout::readStatesFromTrees(FArchive& archive, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        // One unreadable tree ends the whole read, since the stream position of the next one is
        // then unknown. States read before it stay in the list.
        if (!tree->readFromArchive(archive))
            return false;
        CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new UWindowState);
        if (!state->readFromAttributes(*tree))
            return false;
        states.push_back(std::move(state));
    }
    return true;
}

bool UWindowLayout::readLegacyStates(FArchive& archive, int32_t count, int16_t byteOrder)
{
    for (int32_t i = 0; i < count; ++i)
    {
        CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new UWindowState);
        // Has to come before the read, so that the state already knows the byte order when its
        // bytes arrive.
        state->getLegacyBytes().setSwapFlag(byteOrder);
        if (!state->readFromArchive(archive))
            return false;
        states.push_back(std::move(state));
    }
    return true;
}

bool UWindowLayout::readZOrder(FStream& stream)
{
    int32_t count = 0;
    // The count may not exceed the number of states, so the states have to be read first: with 3
    // states, a count of 4 is refused.
    if (!stream.readInt32(count) || count < 0 || count > getStateCount() || !layoutCountFitsStream(stream, count, 4))
        return false;
    // Read into a local list, so that a stream ending halfway leaves zOrder as it was.
    std::vector<int32_t> order(size_t(count), 0);
    for (int32_t& index : order)
        if (!stream.readInt32(index))
            return false;
    zOrder = std::move(order);
    return true;
}

bool UWindowLayout::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    // The old states go before anything is checked, so a failed read does not bring them back.
    states.clear();
    int32_t version = 0;
    if (!stream || !stream->readInt32(version) || version < 3)
        return false;
    // Only version 3 has a byte order field, and its states are stored as raw bytes; later
    // versions store attribute trees.
    int16_t byteOrder = 0;
    if (version == 3 && !stream->readInt16(byteOrder))
        return false;
    FString newName;
    if (!newName.readFromArchive(archive))
        return false;
    name = newName;
    int32_t count = 0;
    if (!stream->readInt32(count) || count < 0 || count > kMaxStates)
        return false;
    if (version == 3)
    {
        if (!layoutCountFitsStream(*stream, count, kLayoutMinLegacyStateBytes) ||
            !readLegacyStates(archive, count, byteOrder))
            return false;
    }
    else if (!layoutCountFitsStream(*stream, count, kLayoutMinStateTreeBytes) || !readStatesFromTrees(archive, count))
        return false;
    int16_t newFlags = 0;
    if (!readZOrder(*stream) || !stream->readInt16(newFlags))
        return false;
    flags = uint16_t(newFlags) | kHasContent;
    // Version 4 ends with the flags and leaves the screen size members as they were. From version
    // 5 on both sizes are read into locals first, so a failure cannot change just one of them.
    if (version > 4)
    {
        int32_t width = 0;
        int32_t height = 0;
        if (!stream->readInt32(width) || !stream->readInt32(height))
            return false;
        screenWidth = width;
        screenHeight = height;
    }
    return true;
}
