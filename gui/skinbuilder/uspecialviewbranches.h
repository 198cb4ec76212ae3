#pragma once
// The builder branches of the elements that make one particular kind of
// view: "graphics" (a UGraphicsView drawn by the named script), "customview"
// (a UCustomView showing the settings that the controller offers as its
// sub-controller of the element's name, else those built from the
// "customsettings" element of that name), "a" (a ULinkView, labelled when
// the element has a title), "pathselector" (a UPathSelectorView on the
// element's string value), "matrix" (a UMatrixView over the element's
// UMatrixValue, with the header columns of its first "columns" child),
// "hoverpad" and "sizehandle". Each gives null when its view cannot be made.

#include <cstdint>

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

// True for the ids of the elements above.
bool isSpecialViewElement(int32_t elementId);
UView* buildSpecialViewElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
