#pragma once
// The builder branches of the container elements "rowcol", "rack",
// "expandable", "multipane", "decor" and "extensible". Each makes the view
// the element's children are built into, bound to value where the element
// takes one, or null when none can be made.

#include <cstdint>

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

// True for the ids of the elements above.
bool isLayoutElement(int32_t elementId);
UView* buildLayoutElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
