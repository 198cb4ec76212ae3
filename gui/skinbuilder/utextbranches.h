#pragma once
// The builder branches of the text elements "texteditor" (a multi-line text
// editor) and "scrolldisplay" (a ticker). Each makes the view for the node,
// bound to the controller's value of the node's name (a value of its own
// without one), or null for another element.

class FViewNode;
class IController;
class UIWizard;
class UView;

UView* buildTextElement(UIWizard& wizard, FViewNode* node, IController* controller);
