#pragma once
// The builder branches of the clickable control elements ("button",
// "helpbutton", "switch", "checkbox", "radiobutton", "bitmapradiobutton",
// "radiogroup"). Each makes the control for the node, bound to value (may
// be null), or null when none can be made.

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

UView* buildButtonElement(UIWizard& wizard, UView* parent, FViewNode* node, UValue* value, IController* controller);
