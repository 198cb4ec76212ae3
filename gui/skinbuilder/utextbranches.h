#pragma once
// The builder branches of the text elements "texteditor" (a multi-line text
// editor) and "scrolldisplay" (a ticker). The editor is bound to the
// controller's value of the node's name (a value of its own without one),
// the ticker to value, the builder's value of the name. Each makes the view
// for the node, or null for another element.

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

UView* buildTextElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
