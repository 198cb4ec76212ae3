#pragma once
// The fonts of the skin's "font" elements, for the views built inside them.
// They live with the builder because the scheme's named fonts sit above the
// skin description in the library.

class FTagNode;
class UFont;

// The font of a "font" element, the first of three ways that gives one:
// the first face of its comma-separated "face" list that the font table
// knows by name; else the first face that the platform knows as a font
// family (each with the node's size, style, mode and colour); else, when its
// name is one of the scheme's font names, the current scheme's font of that
// name with the node's colour (unless black), style (unless 0) and mode.
// False (out unchanged) when none gives one.
bool getFontOfNode(const FTagNode* fontNode, UFont* out);
// The font of the node's nearest enclosing "font" element; false (out
// unchanged) without one or when it gives no font.
bool getEnclosingFont(const FTagNode* node, UFont* out);
