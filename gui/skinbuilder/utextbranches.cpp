#include "gui/skinbuilder/utextbranches.h"

#include "base/object/cmcast.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fscrolldisplaynode.h"
#include "gui/skin/views/ftexteditornode.h"
#include "gui/skinbuilder/skinfonts.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/interfaces/icontroller.h"

namespace
{

// The scheme brush behind an unmasked bitmap-font ticker.
constexpr int32_t kTickerBrush = 28;

UValue* valueNamed(IController* controller, const char* name)
{
    return controller && name && *name ? controller->getValue(name) : nullptr;
}

// Bound to the element's value when that is a text editor value, else to
// one of its own; the element's colour and the enclosing font apply.
UView* buildTextEditor(FTextEditorNode* node, UValue* value)
{
    UTextEditorView* editor = UTextEditorView::UTextEditorViewWithValue(
        node->getRect(), cmCast<UTextEditorValue>(value), static_cast<int32_t>(node->getStyle()));
    if (const UColor* color = node->getBackgroundColor())
        editor->setBackgroundColor(*color);
    UFont font;
    if (getEnclosingFont(node, &font))
        editor->setFont(font);
    return editor;
}

// With a bitmap font of the skin the ticker draws its glyphs (masked when
// the font's bitmap has a mask, else on the scheme's brush 28); without
// one it takes the enclosing font.
UView* buildScrollDisplay(UIWizard& wizard, FScrollDisplayNode* node, UValue* value, IController* controller)
{
    UBitmapFont* font = nullptr;
    if (UIDescription* description = wizard.peekDescription(); description && *node->getBitmapFont())
        font = description->getBitmapFont(node->getBitmapFont());
    UValue* mode = valueNamed(controller, node->getModeValue());
    UScrollDisplay* display = nullptr;
    if (font)
    {
        UBitmap* strip = font->getStrip();
        bool masked = strip && strip->hasMaskColor();
        display = new UScrollDisplay(node->getRect(), value, masked ? UScrollDisplay::kScrollOptions : 0,
                                     new UBitmapScrollDisplayDef(font), mode, node->getTitle());
        if (!masked)
            if (UScheme* scheme = UScheme::getCurrentScheme())
                if (UBrush* brush = scheme->getBrush(kTickerBrush))
                    display->setBrush(*brush);
    }
    else
    {
        display = new UScrollDisplay(node->getRect(), value, 0, nullptr, mode, node->getTitle());
        UFont enclosing;
        if (getEnclosingFont(node, &enclosing))
            display->setFont(enclosing);
    }
    display->setStep(node->getStep());
    display->setGap(node->getDistance());
    display->setInterval(node->getRate());
    display->arrange();
    if (display->isRunning())
        display->setRunning(true);  // the new rate takes effect
    return display;
}

}  // namespace

UView* buildTextElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller)
{
    if (FTextEditorNode* editor = dynamic_cast<FTextEditorNode*>(node))
        return buildTextEditor(editor, value);
    if (FScrollDisplayNode* display = dynamic_cast<FScrollDisplayNode*>(node))
        return buildScrollDisplay(wizard, display, value, controller);
    return nullptr;
}
