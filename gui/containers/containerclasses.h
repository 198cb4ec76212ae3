#pragma once
// Registers the container views with the skin builder's class registries:
// the view classes "align" and "alternative" (the elements of those names)
// and the control classes "alternative" and "ExpansionBox" (the latter
// through UExpansionBox::registerControlClass, which also runs as the box's
// own start-up hook). Runs once per process (start-up calls it; a second
// call does nothing); true.

bool registerContainerClasses();

class FViewNode;
class IController;
class UView;

// The "ExpansionBox" control class's creator: a UExpansionBox for the node,
// its value and its "boxStyle", "backCol" and "penCol" attributes.
UView* createExpansionBoxControl(FViewNode* node, IController* controller);
