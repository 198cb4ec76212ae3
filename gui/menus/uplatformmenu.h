#pragma once
// UPlatformMenu: the native counterpart of a realised menu or menu bar. The
// menu model creates one while a menu is shown or its bar attached, feeds it
// every change of the items it holds and deletes it again; deleting it takes
// the native menu away and frees its id.
//
// Positions are realised positions: the number of items before the item in
// its container's list that are realised (flag 0x20).

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class UMenu;
class UMenuItem;

class UPlatformMenu
{
public:
    // Aspects of updateItem.
    enum Aspect : int32_t
    {
        kTitle = 0,
        kEnabled = 1,
        kChecked = 2,
        kMnemonic = 3,
        kKeyCode = 4,
        kHidden = 5,
    };

    virtual ~UPlatformMenu() = default;
    // A menu bar's native object joins the window; true on success.
    virtual bool attachToWindow(CmObject* window) = 0;
    virtual bool reserved() { return true; }
    // Repaints the bar of the window.
    virtual void redraw(CmObject* window) = 0;
    virtual void enableScreenUpdates(bool on) = 0;
    virtual bool ownsHandle(const void* handle) const = 0;
    // before: the menu to insert a bar entry in front of, null for the end.
    virtual bool insertItem(UMenuItem* item, int32_t position, UMenu* before) = 0;
    virtual bool removeItem(UMenuItem* item, int32_t position) = 0;
    // Runs the pop-up modally; the chosen item or null.
    virtual UMenuItem* popup(UMenu* menu, const FTypes::Point& where) = 0;
    virtual void revealItem(UMenuItem* item, int32_t position) = 0;
    virtual bool setModal(bool) { return true; }
    // False when this native object cannot show that aspect.
    virtual bool updateItem(UMenuItem* item, int32_t aspect) = 0;
    virtual int32_t getMenuId() const = 0;
};
