#pragma once
// The skin control classes of the instrument, registered by the start-up
// hook "VexoraControls":
//  - "patterntext": a text display of a pattern value whose template is the
//    control's name ("%name" stands for the text of that value of the
//    controller), with the control's "style" words of a text display and,
//    when given, its "just".

class FInitializer;
class FViewNode;
class IController;
class UView;

namespace VexoraControls
{

inline constexpr const char* kHookName = "VexoraControls";
inline constexpr const char* kPatternTextClass = "patterntext";

// The start-up hook (runs once at application start).
extern FInitializer initializer;
// What the hook runs: registers the classes not registered yet; true.
bool registerControls();
// The "patterntext" creator; null for a node that is no control element.
UView* createPatternText(FViewNode* node, IController* controller);

}  // namespace VexoraControls
