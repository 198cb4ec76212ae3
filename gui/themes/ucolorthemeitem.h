#pragma once
// UColorThemeItem: one themed colour, a name and red, green and blue held as
// fractions (nominally 0..1). Values outside come from stored attributes and
// are clamped wherever a colour is made from them.
//
// Attribute form: the floats "red", "green" and "blue"; reading takes each
// one that is present and leaves the others as they are.

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"

class UColorThemeItem : public CmObject
{
    CM_DECLARE_CLASS(UColorThemeItem, CmObject)
public:
    // Black.
    explicit UColorThemeItem(const char* name = nullptr) : name(name) {}
    UColorThemeItem(const UColorThemeItem& other) = default;

    const char* getName() const { return name.text() ? name.text() : ""; }
    // Only the theme renames its items (UColorTheme::renameItem), which keeps
    // the names unique.
    void setName(const char* newName) { name = newName; }
    float getRed() const { return red; }
    float getGreen() const { return green; }
    float getBlue() const { return blue; }
    void setRGB(float newRed, float newGreen, float newBlue)
    {
        red = newRed;
        green = newGreen;
        blue = newBlue;
    }

    // Each component: below 0 gives 0, above 1 gives 0xFF00, else the
    // fraction x 255 truncated, x 256.
    void getColor(UColor& out) const;
    // Each fraction becomes the component's high byte / 255.
    void setColor(const UColor& color);
    // One component by the rule of getColor.
    static uint16_t toComponent(float fraction);

    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    FString name;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};
