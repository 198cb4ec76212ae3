#pragma once
// The menu interfaces offered to components: an item (IMenuItem), a menu
// (IMenu, IMenu2 for the pop-up) and the receiver of a plug-in's choices
// (IMenuTarget). Results are the usual codes (0 done, 1 false, 2 invalid
// argument, 3 unsupported). Interface pointers that the operations return
// carry no new reference.

#include <cstdint>

#include "base/object/funknown.h"

class IMenu;
class IMenuTarget;

class IMenuItem : public FUnknown
{
public:
    // 0 plain item, 1 sub-menu, 2 separator.
    virtual int32_t getType() = 0;
    // "" when empty; the text lives as long as the item keeps its title.
    virtual const char* getTitle() = 0;
    virtual int32_t setTitle(const char* title) = 0;
    virtual IMenu* getParentMenu() = 0;
    // Bit 0 enabled, bit 1 checked.
    virtual int32_t getState() = 0;
    virtual int32_t setState(int32_t state) = 0;
    virtual int32_t getTag() = 0;
    virtual int32_t setTag(int32_t tag) = 0;
    virtual int32_t setTargetInterface(IMenuTarget* target) = 0;
    virtual IMenuTarget* getTargetInterface() = 0;

    static const FUID iid;

protected:
    ~IMenuItem() = default;
};

class IMenu : public FUnknown
{
public:
    // A negative index appends. 2 when the object is no menu item, or when
    // the item is held by a menu already.
    virtual int32_t addItem(FUnknown* item, int32_t index) = 0;
    virtual IMenuItem* addCommandByName(const char* category, const char* name, int32_t index) = 0;
    virtual int32_t removeItemInterface(FUnknown* item) = 0;
    virtual int32_t removeAll() = 0;
    virtual IMenuItem* findItem(int32_t tag) = 0;
    virtual int32_t countItems() = 0;
    virtual IMenuItem* getItemInterface(int32_t index) = 0;
    virtual int32_t countAllItems() = 0;
    virtual IMenuItem* getItemAtFlatIndex(int32_t index) = 0;
    virtual int32_t getFlatIndex(FUnknown* item) = 0;

    static const FUID iid;

protected:
    ~IMenu() = default;
};

class IMenu2 : public FUnknown
{
public:
    // 0 when an item was chosen (its tag in outTag when given), 1 when not.
    virtual int32_t popupAt(int32_t x, int32_t y, int32_t indexToCheck, int32_t* outTag, int32_t tagToReveal) = 0;

    static const FUID iid;

protected:
    ~IMenu2() = default;
};

// Implemented by a plug-in to receive the choices of items whose target it is.
class IMenuTarget : public FUnknown
{
public:
    // The result is ignored.
    virtual int32_t onMenuSelect(IMenuItem* item) = 0;
    // 0 or 3: the item can be chosen; anything else: it cannot.
    virtual int32_t canSelect(IMenuItem* item) = 0;

protected:
    ~IMenuTarget() = default;
};
