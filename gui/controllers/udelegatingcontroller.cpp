/*
 * Forwards each call to the target, if there is one. Reference counting goes there too: release
 * never destroys this object, so its owner has to, and a retain and its release must meet the same
 * target, with no switch by setTarget between them.
 */
#include "gui/controllers/udelegatingcontroller.h"

void UDelegatingController::retain()
{
    if (target)
        target->retain();
}

void UDelegatingController::release()
{
    if (target)
        target->release();
}

CmObject* UDelegatingController::getObject()
{
    return target ? target->getObject() : nullptr;
}

int32_t UDelegatingController::handleMessage(FMessage* message)
{
    return target ? target->handleMessage(message) : 0;
}

UValue* UDelegatingController::getValue(const char* name)
{
    return target ? target->getValue(name) : nullptr;
}

bool UDelegatingController::checkCondition(const char* condition)
{
    return target && target->checkCondition(condition);
}

IController* UDelegatingController::getSubController(const char* name)
{
    return target ? target->getSubController(name) : nullptr;
}

UView* UDelegatingController::createView(FViewNode* node, UIDescription* description)
{
    return target ? target->createView(node, description) : nullptr;
}

UView* UDelegatingController::viewCreated(UView* view, FViewNode* node)
{
    // Without a target the view itself is the answer, meaning unchanged; null would lose it.
    return target ? target->viewCreated(view, node) : view;
}

void UDelegatingController::viewsCreated(UView* root, FViewNode* node)
{
    if (target)
        target->viewsCreated(root, node);
}
