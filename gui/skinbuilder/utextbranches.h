#pragma once
// The builder branches of the text elements "texteditor" (a multi-line text
// editor) and "scrolldisplay" (a ticker). Both are bound to value, the
// builder's value of the node's name; the editor makes a value of its own
// when that is not a text editor value. Each makes the view
// for the node, or null for another element.

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

UView* buildTextElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
