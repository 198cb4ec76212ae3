#pragma once
// UHostMenuBar: the menu-bar editor components get from the host classes:
// it edits the menus of the platform controller's menu bar. Items carry the
// component's tag as decimal text in their name, so removeItems finds them.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/hostcontext/ihostmenubar.h"

class UMenuBar;

class UHostMenuBar : public IHostMenuBar, public CmObject
{
    CM_DECLARE_CLASS_COMMON(UHostMenuBar, CmObject)
public:
    UHostMenuBar() = default;
    UHostMenuBar(const UHostMenuBar&) = delete;
    UHostMenuBar& operator=(const UHostMenuBar&) = delete;
    CmObject* clone() const override { return new UHostMenuBar; }

    // IHostMenuBar's identifier gives that face with a reference; others as
    // CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t addCommandItem(uint32_t tag, const char* menuTitle, const char* itemTitle, int32_t separatorNumber,
                           const char* category, const char* name) override;
    int32_t removeItems(uint32_t tag) override;

    static void registerHostClass();

private:
    // The menu bar of a framework application; null otherwise.
    static UMenuBar* findMenuBar();
};
