#pragma once
// Identifiers of interfaces that the plug-in, host-drawing and value layers
// answer or ask outside objects for. They live here, at the
// bottom of the library stack, so that every layer above names one and the
// same constant; the layers that implement an interface use it as that
// interface's id.
//
// Identifiers declared with their own interface stay there: FUnknown::iid,
// IConsole::iid (io/console), IStringResult::iid (base/text), the
// change-notification pair IUpdateHandler::iid and IDependent::iid
// (base/notification), and the component registry's IServicePlug::iid and
// IModuleClassFactory2::iid (base/components).
//
// Each constant is built from four 32-bit words, each stored most significant
// byte first, and is valid before any dynamic initialiser runs.

#include "base/object/fuid.h"

namespace InterfaceIds
{

// ---- plug-in, host-drawing and value interfaces ----------------------------

// IParameter: the IValue2 face of the value classes.
extern const FUID Parameter;
// IPlugController: the face of a plug-in value's controller.
extern const FUID PlugController;
// Asked of a hosted plug-in's controller to test a skin condition.
extern const FUID PlugConditionTest;
// Asked of a hosted plug-in's controller for a sub-controller.
extern const FUID PlugSubControllers;
// Asked by a value of the object it is plugged into; when answered, the value
// reports "BeginEdit" and "EndEdit" to it.
extern const FUID PlugEditNotification;
// Asked when a plug-in controller handles "modal apply" or "Apply".
extern const FUID PlugApplyHandler;
// Asked when a plug-in controller creates a custom view.
extern const FUID PlugViewCreator;
// IHostView, IHostView2 and IScheme: the faces of a host view.
extern const FUID HostView;
extern const FUID HostView2;
extern const FUID Scheme;
// IDrawContext: the face of a draw context.
extern const FUID DrawContext;
// IPolygon: the face of a host polygon.
extern const FUID Polygon;
// Asked by a plug-in value when it is built and when it is destroyed.
extern const FUID PlugValueLink;
// Asked by a plug-in value of its plug-in controller.
extern const FUID PlugValueController;
// Asked of an embedded plug-in when it does not describe its editor as a
// skin: the plug-in then supplies a view of its own.
extern const FUID PlugEditorView;
// Asked first of an embedded plug-in: it then describes its editor as a skin.
extern const FUID PlugSkinEditor;
// Asked on the skin path: the answer is the file system of the skin's files.
extern const FUID PlugSkinFileSystem;
// Asked for a condition test when PlugConditionTest is not answered, and when
// a plug-in controller creates a custom view.
extern const FUID PlugConditionAndView;

}  // namespace InterfaceIds
