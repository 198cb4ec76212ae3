#pragma once
// The instrument's two colour schemes.
//
// VexoraScheme: the program-wide scheme: the toolkit's scheme with skin-drawn
// scroll bars (the skin's "scrollbar" collection, when it has 12 frames or
// more and the skin's define "Use Native Scrollbars" is 0 or absent), a
// progress bar drawn from the skin's "progressBar" bitmap (upper half the
// empty bar, lower half the full one), and the folder and disc icons of the
// platform's icon set, taken again at every skin change.
//
// VexoraDialogScheme: the scheme current while dialogs are built and shown:
// every question goes to its parent scheme but colour and brush 28 (white)
// and font 9 (the standard font); its controls are the toolkit's own, never
// the skin scroll bars.
//
// Both are made by class name at library start-up. GUI thread only.

#include <cstdint>

#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/udialogscheme.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/iskindependent.h"

class VexoraScheme : public UScheme, public ISkinDependent
{
    CM_DECLARE_CLASS(VexoraScheme, UScheme)
public:
    static constexpr int32_t kScrollBarKind = 4;
    // A collection needs more frames than this for the skin scroll bar.
    static constexpr int32_t kMinimumScrollBarFrames = 11;
    static constexpr const char* kNativeScrollBarsDefine = "Use Native Scrollbars";
    static constexpr int32_t kProgressFont = 4;
    static constexpr int32_t kProgressTextColor = 31;
    static constexpr int32_t kIndeterminateBrush = 17;

    // The toolkit's defaults; registers with the skin service.
    VexoraScheme() = default;
    VexoraScheme(const VexoraScheme& other) = default;

    // Kind 4 gives the skin scroll bar (see above); everything else, and
    // kind 4 without a usable collection, the toolkit's factory.
    UView* createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title) override;
    // The font 4 in colour 31, transparent, set on the device. Below 0 the
    // rect is filled with brush 17 and no text is drawn. Otherwise (a
    // fraction that is no number counts as 0, above 1 as 1) the part done
    // shows the bitmap's lower half from its left, the rest the upper half
    // from the same column on; without the bitmap the rest is filled with
    // brush 17 and the part done with the highlight brush (25). The text, if
    // any, is drawn centred over the whole rect.
    void drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text) override;
    // The platform's folder icon becomes the program's folder icon and both
    // folder icons of the icon dictionary when it loads (the skin's icons
    // stay otherwise); a disc drive icon that does not load is replaced by
    // the dictionary's "CD-ROM" icon.
    virtual void updateSystemIcons();

    void skinChanged() override { updateSystemIcons(); }
    void skinReset() override {}
};

class VexoraDialogScheme : public UDialogScheme
{
    CM_DECLARE_CLASS(VexoraDialogScheme, UDialogScheme)
public:
    static constexpr int32_t kBackgroundIndex = 28;
    static constexpr int32_t kStandardFontIndex = 9;

    // Over the main scheme (made by class name).
    VexoraDialogScheme();
    explicit VexoraDialogScheme(UScheme* parent);
    VexoraDialogScheme(const VexoraDialogScheme& other) = default;

    const UColor& getColor(int32_t index) override;
    UBrush* getBrush(int32_t index) override;
    UFont* getFont(int32_t index) override;
    // The toolkit's factory.
    UView* createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title) override;

private:
    void takeStandardFont();

    UFont font;
    UBrush backgroundBrush = UBrush::UBrushNamed(UColor::kWhite);
};
