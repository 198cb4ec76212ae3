#pragma once
// IOptionMenu: the menu face of a menu value, offered to components.

#include <cstdint>

#include "base/object/funknown.h"

class IMenu;

class IOptionMenu : public FUnknown
{
public:
    virtual void setTagMode(bool state) = 0;
    virtual bool isTagMode() = 0;
    // The value's menu, without a new reference.
    virtual IMenu* getMenu() = 0;
    virtual void updateRange() = 0;
    virtual void callPrepareMenu() = 0;

    static const FUID iid;

protected:
    ~IOptionMenu() = default;
};
