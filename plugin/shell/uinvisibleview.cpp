/*
 * Supplies a hidden view and makes it available to skins by class name. A static initializer hands
 * the registration function to the toolkit's initializer chain, and the factory takes the view's
 * frame from the skin node.
 */
#include "plugin/shell/uinvisibleview.h"

#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"

CM_DEFINE_CLASS_RECORD(UInvisibleView, UView, nullptr, 0)

namespace
{

UView* createInvisibleView(FViewNode* node, IController*)
{
    return new UInvisibleView(node->getRect());
}

FInitializer invisibleViewInitializer(&registerInvisibleView, "UPluginEditor", nullptr);

}  // namespace

UInvisibleView::UInvisibleView(const FTypes::Rect& frame) : UView(frame)
{
    // show() is overridden to do nothing, so calling it does not set this flag again.
    setFlag(kVisible, false);
}

int32_t UInvisibleView::handleMessage(FMessage* message)
{
    const char* name = message ? message->getName() : nullptr;
    // findWheelTarget reads a negative answer as a refusal; other messages get a neutral 0.
    return name && std::strcmp(name, "WantsWheel") == 0 ? -1 : 0;
}

bool registerInvisibleView()
{
    if (!UIWizard::isControlClassRegistered("UInvisibleView"))
        UIWizard::registerControlClass("UInvisibleView", &createInvisibleView);
    return true;
}
