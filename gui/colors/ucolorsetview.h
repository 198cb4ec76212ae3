#pragma once
// UColorSetView: the content of a colour-set pop-up: a row of swatches (the
// default colour first, then every entry of the set) and, below it, a line
// naming the swatch under the mouse ("Default Color", the entry's name, or
// "No Change"). Swatch 0 is the default colour, swatch i + 1 entry i.
//
// The hit test steps through the whole view's width, the text line
// included, so a text line wider than the row spreads the steps past the
// drawn swatches.
//
// GUI thread only.

#include <cstdint>

#include "gui/drawing/ucolor.h"
#include "gui/geometry/urect.h"
#include "gui/selectors/upopupselector.h"
#include "gui/views/uview.h"

class UColorSet;

class UColorSetView : public UView, public UPopupSelector
{
    CM_DECLARE_CLASS_COMMON(UColorSetView, UView)
public:
    static constexpr uint32_t kPopupStyle = 0x10000000;

    // set: a plain pointer; the caller keeps the set alive while the view
    // exists.
    UColorSetView(int32_t cellWidth, int32_t cellHeight, UColorSet* set, const UColor& defaultColor, bool showText);
    // A pop-up's content is made fresh for each pop-up: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Shows a view for the set at where (screen) with swatch index
    // highlighted. On a pick index becomes the swatch - 1 (-1: the default
    // colour) and the result is true; otherwise index stays.
    static bool popup(UColorSet* set, int32_t& index, const FTypes::Point& where, const UColor& defaultColor,
                      int32_t cellWidth, int32_t cellHeight);
    // The same starting from swatch index; the pick's swatch - 1, or index
    // when nothing was picked.
    static int32_t popupAt(UColorSet* set, const UColor& defaultColor, const FTypes::Point& where, int32_t index,
                           int32_t cellWidth, int32_t cellHeight);

    // Highlights the swatch (-1: none), redrawing at once when visible.
    void setSelection(int32_t swatch);
    int32_t getSelection() const { return selection; }
    // Entries of the set + 1.
    int32_t getSwatchCount() const;
    const URect& getSwatchRect() const { return swatchRect; }
    const URect& getTextRect() const { return textRect; }
    // The text the line shows for the highlighted swatch.
    const char* getSelectionText() const;

    bool draw(const FTypes::Rect& update) override;

    // ----- UPopupSelector: the swatch is the row, the column stays 0 --------------------
    // False outside the view, and when the step (width / swatches) is 0.
    bool findCell(const FTypes::Point& where, int32_t& row, int32_t& column) override;
    void setCellHilite(int32_t row, int32_t column, bool on) override;
    bool getSelection(int32_t& row, int32_t& column) override;

private:
    URect measureText() const;

    UColorSet* colorSet;
    UColor defaultColor;
    int32_t selection = -1;
    URect swatchRect;
    URect textRect;
};
