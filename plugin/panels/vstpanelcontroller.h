#pragma once
// VstPanelController: the controller behind skin buttons that open and close
// floating panels. Each panel item has a skin template name, the controller
// of the panel's contents, a window style and an on/off value found by the
// template name; setting the value to on toggles the panel (an open one
// closes, a closed one is built and opened as a floating panel). With the
// exclusive flag, opening a panel first closes all others and the built
// view is named "VstFloatingPanel".
//
// The controller watches each open panel's view and forgets a view that
// goes away (its window closed by other means). A clone copies the
// exclusive flag and starts with no items.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "gui/controllers/fcontroller.h"

class UValue;
class UView;
class VstPanelController;

class PanelItem : public CmObject
{
    CM_DECLARE_CLASS_COMMON(PanelItem, CmObject)
public:
    static constexpr uint32_t kDefaultStyle = 8402;

    // The contents controller is retained; style 0 gives kDefaultStyle.
    PanelItem(const char* name, IController* contents, uint32_t style, VstPanelController* owner);
    PanelItem(const PanelItem&) = delete;
    ~PanelItem() override;
    CmObject* clone() const override { return nullptr; }

    UValue* getToggle() const { return toggle.get(); }
    const char* getName() const { return name.text() ? name.text() : ""; }
    IController* getContents() const { return contents; }
    UView* getOpenView() const { return openView; }
    void setOpenView(UView* view) { openView = view; }
    uint32_t getStyle() const { return style; }

private:
    CmRef<UValue> toggle;
    FTypes::String name;
    IController* contents;
    UView* openView = nullptr;  // not owned
    uint32_t style;
    [[maybe_unused]] VstPanelController* owner;
};

class VstPanelController : public FController
{
    CM_DECLARE_CLASS_COMMON(VstPanelController, FController)
public:
    VstPanelController() = default;
    // Closes every open panel.
    ~VstPanelController() override;
    CmObject* clone() const override;

    void setExclusive(bool state) { exclusive = state; }
    bool isExclusive() const { return exclusive; }
    void addPanel(const char* name, IController* contents, uint32_t style);
    int32_t getPanelCount() const;
    PanelItem* getPanel(int32_t index) const;

    // The toggle value of the first item of that name (this controller then
    // hears its changes); null when there is none.
    UValue* getValue(const char* name) override;
    // Opens the item of that name unless it is open; true when such an item
    // exists (whether or not it opened).
    bool openPanelByName(const char* name);
    void closeAllPanels(bool flag);
    void update(CmObject* subject, int32_t message) override;

private:
    PanelItem* findByName(const char* name) const;
    PanelItem* findBySubject(CmObject* subject) const;
    bool openPanel(PanelItem& item);
    void closePanel(PanelItem& item, bool flag);
    void watch(UView* view);
    void unwatch(UView* view);

    std::vector<CmRef<PanelItem>> items;
    bool exclusive = false;
};
