#pragma once
// UDialogScheme: the delegating scheme of dialogs. It answers the dialog
// background where a view asks for the window background (colour, brush and
// pen 17 are asked of the delegate as 18) and the tab font where it asks
// for the label font (font 1 as 10); every other question is forwarded
// unchanged.

#include "gui/schemes/udelegatingscheme.h"

class UDialogScheme : public UDelegatingScheme
{
    CM_DECLARE_CLASS(UDialogScheme, UDelegatingScheme)
public:
    UDialogScheme() = default;
    explicit UDialogScheme(UScheme* parent) : UDelegatingScheme(parent) {}
    UDialogScheme(const UDialogScheme& other) = default;

    const UColor& getColor(int32_t index) override;
    UBrush* getBrush(int32_t index) override;
    UPen* getPen(int32_t index) override;
    UFont* getFont(int32_t index) override;

private:
    static int32_t mapColor(int32_t index) { return index == kWindowBack ? kDialogBack : index; }
};
