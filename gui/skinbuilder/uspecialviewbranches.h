#pragma once
// The builder branches of the elements that make one particular kind of
// view: "customview" (a UCustomView showing the settings that the
// controller offers as its sub-controller of the element's name, else those
// built from the "customsettings" element of that name), "a" (a ULinkView,
// labelled when the element has a title), "hoverpad" and "sizehandle".
// Each gives null when its view cannot be made.

#include <cstdint>

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

// True for the ids of the elements above.
bool isSpecialViewElement(int32_t elementId);
UView* buildSpecialViewElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
