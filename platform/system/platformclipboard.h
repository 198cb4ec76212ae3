#pragma once
// The process-wide plain-text clipboard. The headless system has no desktop
// clipboard to reach, so the text lives in this process; the GUI's clipboard
// takes it over later. Text is a byte string (the program's encoding); the
// clipboard holds one text or none. Calls are safe from any thread.

#include <cstdint>
#include <string>

class PlatformClipboard
{
public:
    // Texts longer than this are refused: the clipboard is outside input to
    // whoever reads it, so its size stays bounded.
    static constexpr size_t kMaxTextBytes = 64u * 1024u * 1024u;

    // Removes the text.
    static void clear();
    // Replaces the clipboard's content with length bytes of text. False,
    // the clipboard unchanged, for a null text or a length beyond
    // kMaxTextBytes.
    static bool putText(const char* text, size_t length);
    // Copies the text into out; false (out emptied) when there is none.
    static bool getText(std::string& out);
    static bool hasText();
    // The text's byte count, 0 when there is none.
    static size_t getTextSize();
};
