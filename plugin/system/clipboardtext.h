#pragma once
// The engine's access to the plain-text clipboard (the platform's
// process-wide clipboard). Texts are byte strings without terminator on the
// clipboard.

#include <cstdint>

// The byte size of the text on the clipboard, 0 when there is none.
int32_t getClipboardTextSize();
void clearClipboard();
// With text of n > 0 bytes on the clipboard: text receives a new buffer of
// n + 1 bytes (the text and a terminator) that the caller frees with
// delete[], and n is returned. Otherwise text is null and 0 is returned.
int32_t getClipboardText(char*& text);
// False, the clipboard left alone, for a null or empty text. Otherwise the
// clipboard is cleared and the text put on it; false when it was not stored.
bool setClipboardText(const char* text);
