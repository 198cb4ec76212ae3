#pragma once
// The information lines that the zone and wave menus close with: the zone's
// summary text, split at its line feeds, one plain menu item per line.

#include <cstddef>

class UMenu;
class VstSample;

// Bytes of the buffer the zone writes its summary into.
inline constexpr size_t kZoneInfoTextBytes = 2048;

// Appends one plain item (tag 0, no target) per line of the first length
// bytes of text: a line starting with "-T" loses those two characters; the
// part after the last line feed is a line too. Nothing is read past length.
void appendInfoLines(UMenu* menu, const char* text, size_t length);

// The zone's summary (root key and file information included) written into
// a cleared buffer, then appended as above.
void appendZoneInfoLines(UMenu* menu, const VstSample* zone);
