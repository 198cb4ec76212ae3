#pragma once
// UMultiController: one controller made of several, asked in the order they
// were added. The first useful answer wins: the first non-zero message answer
// (2 included), the first non-null value, sub-controller or view, the first
// condition that holds, the first replacement view that differs from the one
// built. Every controller hears viewsCreated. The view storage is not
// combined (null).
//
// Counted by itself (1 at construction, held by the creator); the release that
// drops the count to 0 destroys it. With the retain flag the multi controller
// retains each controller it adds and releases each it removes or still holds
// at its end; without it, it never touches their counts.

#include <cstdint>

#include "base/containers/lists/cmtlinkedlist.h"
#include "gui/values/interfaces/icontroller.h"

class UMultiController : public IController
{
public:
    // A non-null first controller is added as by addController.
    explicit UMultiController(IController* first = nullptr, bool retainControllers = false);
    UMultiController(const UMultiController&) = delete;
    UMultiController& operator=(const UMultiController&) = delete;
    ~UMultiController() override;

    // Null is ignored; duplicates are kept.
    void addController(IController* controller);
    // The first entry that is this very controller; nothing when none is.
    void removeController(IController* controller);
    int32_t getCount() const { return controllers.getCount(); }

    void retain() override { ++refCount; }
    void release() override;
    CmObject* getObject() override;
    int32_t handleMessage(FMessage* message) override;
    UValue* getValue(const char* name) override;
    bool checkCondition(const char* condition) override;
    IController* getSubController(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* description) override;
    UView* viewCreated(UView* view, FViewNode* node) override;
    void viewsCreated(UView* root, FViewNode* node) override;

private:
    // The first non-null answer of ask(controller), or null.
    template<typename Ask>
    auto firstAnswer(Ask ask) -> decltype(ask(nullptr));

    int32_t refCount = 1;
    bool retainControllers;
    CmTLinkedList<IController*> controllers;
};
