#pragma once
// IController: the object behind a view tree built from a skin description.
// It answers, by name, for the values, sub-controllers, conditions and custom
// views the description refers to, and receives the messages the views do
// not handle themselves. The interface carries no ownership: reference-counted
// implementations map retain and release onto their count.
//
// Every operation but getValue has a default answer, so an implementer
// supplies only what it serves.

#include <cstdint>

class CmObject;
class FMessage;
class FViewNode;
class IViewStorage;
class UIDescription;
class UValue;
class UView;

class IController
{
public:
    virtual ~IController() = default;

    // A view takes and drops its hold on the controller. By default nothing:
    // the owner keeps the controller alive while views use it.
    virtual void retain() {}
    virtual void release() {}
    // The object that implements the controller, or null.
    virtual CmObject* getObject() { return nullptr; }
    // 0 not handled, 1 handled, 2 handled and others may see it too.
    virtual int32_t handleMessage(FMessage*) { return 0; }
    // The value registered under the name, or null.
    virtual UValue* getValue(const char* name) = 0;
    // Whether a condition word of the skin holds.
    virtual bool checkCondition(const char*) { return false; }
    virtual IController* getSubController(const char*) { return nullptr; }
    // A view for a custom-view element, or null to let the builder build it.
    virtual UView* createView(FViewNode*, UIDescription*) { return nullptr; }
    // The view to use in place of the one just built (null drops it).
    virtual UView* viewCreated(UView* view, FViewNode*) { return view; }
    // A whole template has been built from the node.
    virtual void viewsCreated(UView*, FViewNode*) {}
    // Where views keep their state, or null.
    virtual IViewStorage* getViewStorage() { return nullptr; }
};
