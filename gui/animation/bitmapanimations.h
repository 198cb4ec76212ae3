#pragma once
// makeBitmapAnimation: the built-in animations of an animated bitmap by name.

class UAnimation;
class UBitmap;
class UView;

// "blend" (exact case): a blend running back and forth; "rotate": one turn.
// A new animation (the caller's reference), or null for another name, a null
// bitmap or one that is not an animated bitmap.
UAnimation* makeBitmapAnimation(const char* name, UView* view, UBitmap* bitmap);
