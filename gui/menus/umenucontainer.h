#pragma once
// UMenuContainer: what an item needs of the menu or menu bar that holds it.
// An item keeps a plain pointer to its container; the container holds the
// item's reference and releases its items before it goes.

#include <cstdint>

class UMenu;
class UMenuItem;
class UPlatformMenu;

class UMenuContainer
{
public:
    // The native counterpart that the container's realised items live in;
    // null while the container is not realised.
    virtual UPlatformMenu* getContainerNative() const = 0;
    virtual UMenu* asMenu() { return nullptr; }
    virtual bool isMenuBar() const { return false; }
    // A bar repaints itself in its window after an item changed there.
    virtual void redrawContainer() {}
    // Inserts the item into the native counterpart (show) or takes it out.
    virtual void realizeContainedItem(UMenuItem* item, bool show) = 0;
    // The number of realised items before the item; -1 when it is not held.
    virtual int32_t getRealizedPosition(const UMenuItem* item) const = 0;

protected:
    ~UMenuContainer() = default;
};
