#pragma once
// UColorThemeView: the content of the colour theme editor: the item table
// (a UMatrixView over a UThemeMatrixDef, first child) above the theme's
// preset view (a compact UPresetView, second child), which stores and
// recalls the theme through the theme manager. It listens to the theme manager: after any theme change the
// table takes the new row count and repaints at once, except for a change
// of the item whose colour the table is editing, whose row the table
// redraws itself.
//
// GUI thread only.

#include <cstdint>

#include "gui/themes/icolorthemedependent.h"
#include "gui/views/uview.h"

class UColorTheme;
class UMatrixView;
class UPresetView;
class UThemeMatrixDef;

class UColorThemeView : public UView, public IColorThemeDependent
{
    CM_DECLARE_CLASS_COMMON(UColorThemeView, UView)
public:
    // Table layout.
    static constexpr uint32_t kTableOptions = 0x3001A;
    static constexpr int32_t kRowHeight = 16;
    static constexpr int32_t kSwatchWidth = 20;
    // Room below the table for the preset view.
    static constexpr int32_t kPresetHeight = 60;

    // Registers with the theme manager (priority 0).
    UColorThemeView(const FTypes::Rect& frame, UColorTheme* theme);
    // Unregisters from the theme manager first.
    ~UColorThemeView() override;
    // Bound to a theme manager registration and a live theme: not cloned.
    CmObject* clone() const override { return nullptr; }

    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override;

    // The item table, or null when the first child is not one.
    UMatrixView* getTable() const;
    UThemeMatrixDef* getDefinition() const;
    // The preset view, or null when the second child is not one.
    UPresetView* getPresetView() const;
};
