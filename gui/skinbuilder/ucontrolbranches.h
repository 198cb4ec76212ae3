#pragma once
// The builder branches of the value-display control elements: "scrollbar",
// "slider", "knob", "bitmapscale", the text display family ("text", "edit",
// "valuebox", "rationalbox", "optmenu", "opttoggle", "bitmaptext"),
// "updownbox", "image", "label", "textview", "bitmapdisplay", "listbox" and
// "progressbar". Each makes the view for the node, bound to value (may be
// null), or null when none can be made.

class FViewNode;
class IController;
class UIWizard;
class UValue;
class UView;

UView* buildControlValueElement(UIWizard& wizard, FViewNode* node, UValue* value, IController* controller);
