#include "gui/skinbuilder/utextbranches.h"

#include "gui/bitmaps/ubitmapfont.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fscrolldisplaynode.h"
#include "gui/skin/views/ftexteditornode.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/interfaces/icontroller.h"

namespace
{

UValue* valueNamed(IController* controller, const char* name)
{
    return controller && name && *name ? controller->getValue(name) : nullptr;
}

UView* buildTextEditor(UIWizard& wizard, FTextEditorNode* node, IController* controller)
{
    UTextEditorView* editor = UTextEditorView::UTextEditorViewWithValue(
        node->getRect(), valueNamed(controller, node->getName()), static_cast<int32_t>(node->getStyle()));
    UColor color;
    if (UIDescription* description = wizard.peekDescription();
        description && *node->getBackgroundColor() && description->getColor(node->getBackgroundColor(), &color))
        editor->setBackgroundColor(color);
    return editor;
}

UView* buildScrollDisplay(UIWizard& wizard, FScrollDisplayNode* node, IController* controller)
{
    UBitmapFont* font = nullptr;
    if (UIDescription* description = wizard.peekDescription(); description && *node->getBitmapFont())
        font = description->getBitmapFont(node->getBitmapFont());
    UScrollDisplay* display = new UScrollDisplay(node->getRect(), valueNamed(controller, node->getName()), 0,
                                                 font ? new UBitmapScrollDisplayDef(font) : nullptr,
                                                 valueNamed(controller, node->getModeValue()), node->getName());
    display->setStep(node->getStep());
    display->setGap(node->getDistance());
    display->setInterval(node->getRate());
    display->arrange();
    if (display->isRunning())
        display->setRunning(true);  // the new rate takes effect
    return display;
}

}  // namespace

UView* buildTextElement(UIWizard& wizard, FViewNode* node, IController* controller)
{
    if (FTextEditorNode* editor = dynamic_cast<FTextEditorNode*>(node))
        return buildTextEditor(wizard, editor, controller);
    if (FScrollDisplayNode* display = dynamic_cast<FScrollDisplayNode*>(node))
        return buildScrollDisplay(wizard, display, controller);
    return nullptr;
}
