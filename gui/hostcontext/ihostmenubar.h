#pragma once
// IHostMenuBar: lets a component add command items to the application's
// menus and take them out again, identified by a tag of its own.

#include <cstdint>

#include "base/object/funknown.h"

class IHostMenuBar : public FUnknown
{
public:
    // Inserts an item for the command (category, name), titled itemTitle,
    // into the menu titled menuTitle just before its separator number
    // separatorNumber (0 the first; at the end when it has fewer). 0; 2 for
    // no such menu; 4 without a framework application or its menu bar.
    virtual int32_t addCommandItem(uint32_t tag, const char* menuTitle, const char* itemTitle, int32_t separatorNumber,
                                   const char* category, const char* name) = 0;
    // Removes every item added with the tag from every menu. 0; 4 without
    // a framework application or its menu bar; 0 and nothing while the
    // application quits.
    virtual int32_t removeItems(uint32_t tag) = 0;

    static const FUID iid;

protected:
    ~IHostMenuBar() = default;
};
