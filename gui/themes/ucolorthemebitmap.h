#pragma once
// UColorThemeBitmap: grey artwork tinted with the colour of one colour
// theme item. It draws through its delegate, a 32-bit bitmap of the
// source's size that it fills itself: each pixel's luminance (the mean of
// the source's red, green and blue) times the item's colour, with the
// source's alpha. It follows the current theme as a theme dependent
// (priority 0); a theme that lacks its item gets a black one.
//
// GUI thread only.

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/udelegatedbitmap.h"
#include "gui/themes/icolorthemedependent.h"

class UDIBitmap;
class UColorThemeItem;

class UColorThemeBitmap : public UDelegatedBitmap, public IColorThemeDependent
{
    CM_DECLARE_CLASS(UColorThemeBitmap, UDelegatedBitmap)
public:
    // Keeps a reference to source and tints from the current theme's item
    // of that name (created black when missing).
    UColorThemeBitmap(UDIBitmap* source, const char* itemName);
    // A theme bitmap is tied to the manager: a copy is a new registration
    // on the same source.
    UColorThemeBitmap(const UColorThemeBitmap& other);
    ~UColorThemeBitmap() override;

    const char* getItemName() const { return itemName.text() ? itemName.text() : ""; }
    UDIBitmap* getSource() const { return source.get(); }
    // Refills the delegate from the source with the item's colour and marks
    // the delegate changed, so its next drawing shows the new tint.
    void retint(const UColorThemeItem& item);

    // With an item: a retint when it is this bitmap's item. Without: the
    // theme's item of this bitmap's name, created when missing.
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override;

    // The skin makes theme bitmaps through this factory; the caller owns the
    // new bitmap's reference.
    static UBitmap* create(UDIBitmap* source, const char* itemName);

private:
    void attach();

    CmRef<UDIBitmap> source;
    FString itemName;
};
