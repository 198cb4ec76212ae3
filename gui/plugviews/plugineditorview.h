#pragma once
// createPluginEditorView: builds editor number index of a plug-in component
// as a toolkit view. A component with IPlugSkinEditor gets its template built
// from the skin text it supplies, with its resources read from it and its
// controller wrapped in a UPluginController (with the delegate set); a
// component with IPlugViewProvider gets its own view embedded in a base view
// of the size it asks for. Null when nothing could be built.
//
// GUI thread only.

#include <cstdint>

class FUnknown;
class IController;
class UView;

// The largest skin text (bytes) a component may hand over.
constexpr int32_t kMaxPluginSkinTextSize = 16 * 1024 * 1024;

// The caller owns the view.
UView* createPluginEditorView(FUnknown* component, int32_t index, IController* delegate);
