#pragma once
// UStringListPanel: the host service behind IStringListPanel. open makes a
// 500 x 500 document window, centred on the desktop, holding a string list
// with both scroll bars and a border, inset by the scheme's "margin" and
// attached to all four sides.
//
// The window is the desktop's: the panel only points at it and forgets it
// when it closes. A panel destroyed while its window is hidden closes the
// window; a visible window stays open.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "gui/tables/istringlistpanel.h"
#include "gui/windows/iwindow.h"

class UDocWindow;
class UStringList;

class UStringListPanel : public CmObject, public IStringListPanel, public ICloseWindowNotification
{
public:
    static constexpr FTypes::Rect kWindowFrame{0, 0, 500, 500};
    static constexpr uint32_t kWindowStyle = 0xD2;
    // Horizontal and vertical bars and a border.
    static constexpr uint32_t kListOptions = 0x13;

    UStringListPanel() = default;
    UStringListPanel(const UStringListPanel&) = delete;
    UStringListPanel& operator=(const UStringListPanel&) = delete;
    ~UStringListPanel() override;

    // IStringListPanel with a reference; the rest as CmObject.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    int32_t open(const char* title) override;
    int32_t show(bool state) override;
    int32_t addString(const char* text) override;
    int32_t removeAll() override;
    int32_t getCount() override;

    void windowClosed(IWindow* window) override;

    UStringList* getList() const { return list; }
    UDocWindow* getWindow() const { return window; }

private:
    UStringList* list = nullptr;
    UDocWindow* window = nullptr;
};
