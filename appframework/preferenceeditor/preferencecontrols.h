#pragma once
// The controls that show one value item of the preferences on its group's
// page. The item makes its working copy (GPreferenceValue::createEditor);
// the control for its type is bound to that copy, captioned with the
// item's name:
//   0 check box, 1 text field, 2 option menu, 3 value box, 4 slider between
//   "min" and "max" labels with the name after them, 5 framed slider with
//   the value shown below it, 6 push button, 7 password field;
// other types have none. Sizes come from the current scheme (the dialog's
// scheme while the preference editor is open) and the label width unit of
// the value items.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"

class GPreferenceValue;
class UView;

namespace preferencecontrols
{

// Scheme metrics and control kinds the controls use.
constexpr int32_t kMetricMargin = 0;
constexpr int32_t kMetricControlHeight = 1;
constexpr int32_t kMetricButtonWidth = 2;
constexpr int32_t kMetricCheckBoxHeight = 9;
constexpr int32_t kTextButtonKind = 0;
constexpr int32_t kSliderKind = 5;
constexpr uint32_t kSliderOptions = 0x408;

// The control for item at rect (the caller owns it), or null for a type
// without control or an item without value.
UView* createControl(GPreferenceValue& item, const FTypes::Rect& rect);

}  // namespace preferencecontrols
