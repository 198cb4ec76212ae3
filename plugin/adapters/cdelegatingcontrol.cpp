/*
 * Builds classic views from skin nodes and passes their notifications on to a controller. A static
 * initializer is given the registration function, which ties two skin class names to the creator
 * functions here; each creator turns the node's position and size into a CRect.
 */
#include "plugin/adapters/cdelegatingcontrol.h"

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "plugin/adapters/cframe.h"

namespace
{

CRect nodeRect(FViewNode* node)
{
    // Position and size become edges: x 10 and width 30 give left 10 and right 40.
    return CRect(node->getX(), node->getY(), node->getX() + node->getWidth(), node->getY() + node->getHeight());
}

UView* createDelegate(FViewNode* node, IController* controller)
{
    return new CDelegatingControl(nodeRect(node), controller);
}

UView* createFrame(FViewNode* node, IController*)
{
    return new CFrame(nodeRect(node));
}

FInitializer classicViewClasses(&registerClassicViewClasses, "VSTGUIStubs", nullptr);

}  // namespace

CDelegatingControl::CDelegatingControl(const CRect& rect, IController* delegate) : CView(rect), delegate(delegate) {}

int32_t CDelegatingControl::sendNotification(CView* sender, const char* message)
{
    if (!delegate)
        return 0;
    // The message is a local object, so the delegate can use it only during the call.
    FMessage notification(message);
    notification.setObject("Sender", sender, 0);
    return delegate->handleMessage(&notification);
}

bool registerClassicViewClasses()
{
    // A name that is already registered keeps its creator, which also makes repeated calls
    // harmless.
    if (!UIWizard::isControlClassRegistered("delegate"))
        UIWizard::registerControlClass("delegate", &createDelegate);
    if (!UIWizard::isControlClassRegistered("CFrame"))
        UIWizard::registerControlClass("CFrame", &createFrame);
    return true;
}
