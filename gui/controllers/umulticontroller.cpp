/*
 * Presents several controllers as one. Most questions go to them in list order, and the first
 * answer that is not null, zero or false is returned without asking the rest; viewsCreated reaches
 * all of them, and getObject asks the head alone. With retainControllers each listed controller is
 * held by one reference, taken in addController and dropped in removeController or the destructor.
 */
#include "gui/controllers/umulticontroller.h"

UMultiController::UMultiController(IController* first, bool retainControllers) : retainControllers(retainControllers)
{
    // retainControllers is set by now, so the first controller is retained like later ones; null
    // is ignored.
    addController(first);
}

UMultiController::~UMultiController()
{
    if (retainControllers)
        for (auto* node = controllers.getHead(); node; node = node->next)
            node->value->release();
    controllers.removeAll();
}

void UMultiController::addController(IController* controller)
{
    // Retained only once the list has taken it, so that references match the entries.
    if (!controller || !controllers.append(controller))
        return;
    if (retainControllers)
        controller->retain();
}

void UMultiController::removeController(IController* controller)
{
    if (!controller || !controllers.remove(controller))
        return;
    if (retainControllers)
        controller->release();
}

void UMultiController::release()
{
    if (--refCount <= 0)
        delete this;
}

// decltype only names the type and calls nothing, so ask never receives the null. That type must
// be a pointer for the final return to compile, so int and bool answers need loops of their own.
template<typename Ask>
auto UMultiController::firstAnswer(Ask ask) -> decltype(ask(nullptr))
{
    for (auto* node = controllers.getHead(); node; node = node->next)
        if (auto answer = ask(node->value))
            return answer;
    return nullptr;
}

CmObject* UMultiController::getObject()
{
    auto* head = controllers.getHead();
    return head ? head->value->getObject() : nullptr;
}

int32_t UMultiController::handleMessage(FMessage* message)
{
    // An answer of 2 ends the walk as well, unlike in FControllerList.
    for (auto* node = controllers.getHead(); node; node = node->next)
        if (int32_t answer = node->value->handleMessage(message))
            return answer;
    return 0;
}

UValue* UMultiController::getValue(const char* name)
{
    return firstAnswer([name](IController* controller) { return controller->getValue(name); });
}

bool UMultiController::checkCondition(const char* condition)
{
    for (auto* node = controllers.getHead(); node; node = node->next)
        if (node->value->checkCondition(condition))
            return true;
    return false;
}

IController* UMultiController::getSubController(const char* name)
{
    return firstAnswer([name](IController* controller) { return controller->getSubController(name); });
}

UView* UMultiController::createView(FViewNode* node, UIDescription* description)
{
    return firstAnswer([node, description](IController* controller)
                       { return controller->createView(node, description); });
}

UView* UMultiController::viewCreated(UView* view, FViewNode* node)
{
    for (auto* entry = controllers.getHead(); entry; entry = entry->next)
    {
        UView* answer = entry->value->viewCreated(view, node);
        // Any other view, null included, ends the walk, and later controllers are not asked.
        if (answer != view)
            return answer;
    }
    return view;
}

void UMultiController::viewsCreated(UView* root, FViewNode* node)
{
    for (auto* entry = controllers.getHead(); entry; entry = entry->next)
        entry->value->viewsCreated(root, node);
}
