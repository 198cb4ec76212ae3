#pragma once
// Position expressions: the "size" text of a view that is not four numbers,
// such as "10,20,scheme.buttonwidth*2,def.h" or "a.right,0,10,10". The four
// comma-separated pieces are x, y, width and height; each is evaluated left
// to right without precedence over numbers, the view's own edges, scheme
// metrics ("scheme."), defines ("def.") and edges of other views of the
// template ("name.edge").
//
// Arithmetic runs in 64 bits and every step saturates to the 32-bit range,
// so extreme values ("*" is 2147483647) give the nearest limit instead of
// undefined behaviour. Division by 0 (and INT_MIN / -1) leave the value as
// it was.

#include <cstdint>

#include "gui/geometry/urect.h"

class FViewNode;

// The view's "left" x, "top" y, "right" x + width, "bottom" y + height,
// "width", "height"; 0 for any other name.
int32_t getEdgeValue(const FViewNode& view, const char* edgeName);
// x := left, y := top, width := right - left, height := bottom - top.
void setPositionFromRect(FViewNode& view, const FTypes::Rect& rect);
// False for an empty text, a depth above 10, or a referenced view whose own
// position cannot be resolved; else out = (x, y, x + width, y + height).
bool evaluatePositionExpression(FViewNode& view, const char* text, URect* out, int32_t depth);

constexpr int32_t kMaxPositionDepth = 10;
