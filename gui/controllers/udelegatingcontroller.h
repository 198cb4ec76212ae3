#pragma once
// UDelegatingController: passes every controller operation on to one other
// controller (the target), which it neither retains nor releases. Without a
// target it gives the interface's default answers. The view storage is never
// passed on.

#include "gui/values/interfaces/icontroller.h"

class UDelegatingController : public IController
{
public:
    explicit UDelegatingController(IController* target = nullptr) : target(target) {}

    void setTarget(IController* newTarget) { target = newTarget; }
    IController* getTarget() const { return target; }

    void retain() override;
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
    IController* target;
};
