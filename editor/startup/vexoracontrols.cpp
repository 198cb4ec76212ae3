/*
 * Adds the "patterntext" class to the skin wizard and builds its views. The start-up hook runs
 * registerControls, which hands the wizard createPatternText as the creator. The creator makes a
 * text display from a control node's name, rectangle, style and justification, and answers null
 * for another kind of node.
 */
#include "editor/startup/vexoracontrols.h"

#include "base/hooks/finitializer.h"
#include "base/object/cmref.h"
#include "gui/skin/controls/ftextdisplaynodes.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/text/upatternvalue.h"
#include "gui/text/utextdisplay.h"

namespace VexoraControls
{

FInitializer initializer(&registerControls, kHookName, nullptr);

bool registerControls()
{
    // A class registered earlier under this name keeps its creator, so a second run changes
    // nothing.
    if (!UIWizard::isControlClassRegistered(kPatternTextClass))
        UIWizard::registerControlClass(kPatternTextClass, &createPatternText);
    return true;
}

UView* createPatternText(FViewNode* node, IController* controller)
{
    auto* control = dynamic_cast<FControlNode*>(node);
    if (!control)
        return nullptr;
    // The control keeps every attribute it was given; reading them as a text
    // display's takes the display's "style" words.
    uint32_t style = 0;
    if (const FSkinAttributeList* attributes = control->getAttributes())
    {
        FTextDisplayNode display;
        display.readAttributes(*attributes);
        style = uint32_t(display.getStyle());
    }
    // adopt takes over the reference from new and value drops it on return, so the display has to
    // hold one of its own.
    CmRef<UPatternValue> value = CmRef<UPatternValue>::adopt(new UPatternValue(control->getName(), controller));
    auto* view = new UTextDisplay(control->getRect(), style, value.get(), nullptr, 0);
    uint32_t justification = 0;
    if (control->getJustification(justification))
        view->setAlignment(uint8_t(justification));
    return view;
}

}  // namespace VexoraControls
