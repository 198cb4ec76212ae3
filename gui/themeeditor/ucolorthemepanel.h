#pragma once
// UColorThemePanel: the floating "Color Theme" panel that edits the current
// colour theme live: a UColorThemeView over the theme and a "Close" button.
// At most one is open; the theme manager opens it ("Edit Theme...") and
// closes it before another theme becomes current, so its table never
// outlives the theme it shows. A skin reload or the "Close" button posts
// "closeWindow" to the panel, which closes on the next idle pass.
//
// GUI thread only.

#include <cstdint>

#include "gui/skin/service/iskindependent.h"
#include "gui/windows/upanel.h"

class UColorThemeView;

class UColorThemePanel : public UPanel, public ISkinDependent
{
    CM_DECLARE_CLASS_COMMON(UColorThemePanel, UPanel)
public:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 300;
    static constexpr uint32_t kStyle = 12499;
    static constexpr int32_t kCloseTag = 0;

    // Shows the current theme; registers as skin dependent.
    UColorThemePanel();
    // Unregisters as skin dependent (the base), then the panel goes.
    ~UColorThemePanel() override;
    CmObject* clone() const override { return nullptr; }

    // The skin was reloaded: close on the next idle pass.
    void skinChanged() override;
    // The "Close" button's value (tag 0) turned on: close on the next idle
    // pass.
    void update(CmObject* subject, int32_t message) override;

    UColorThemeView* getThemeView() const;

    // The open panel, or null.
    static UColorThemePanel* getOpenPanel();
    // Brings the open panel to the front, or makes one and shows it centred
    // on the desktop.
    static void openPanel();
    // Closes the open panel at once, when there is one.
    static void closePanel();
    // The theme manager's editor hooks (start-up and shut-down hooks
    // "UColorThemePanel"). True.
    static bool registerEditorHooks();
    static bool unregisterEditorHooks();
};
