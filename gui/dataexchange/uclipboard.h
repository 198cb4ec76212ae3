#pragma once
// UClipboard: the data package of copy and paste. Its items are the objects
// copied inside the program; what can be written as text also goes onto the
// platform's scrap as flavour "utxt" (UTF-16 in the machine's byte order,
// no byte-order mark), so other programs can paste it. The static
// operations touch only the scrap.
//
// Formats of the static operations: 0 and 1 text ("utxt"), 2 picture
// ("PICT": its presence can be tested, nothing is read or written); any
// other format answers false or null.
//
// One instance exists for the life of the process (get). GUI thread only.

#include <cstdint>

#include "gui/dataexchange/udatapackage.h"

class CmString;

class UClipboard : public UDataPackage
{
    CM_DECLARE_CLASS_COMMON(UClipboard, UDataPackage)
public:
    static constexpr int32_t kTextFormat = 0;
    static constexpr int32_t kUnicodeTextFormat = 1;
    static constexpr int32_t kPictureFormat = 2;

    UClipboard() = default;
    UClipboard(const UClipboard& other) = default;
    CmObject* clone() const override { return new UClipboard(*this); }

    // The process's clipboard.
    static UClipboard* get();

    // Empties the scrap, then the package.
    void clear() { removeAll(); }
    void removeAll() override;
    // Replaces the scrap's content by object's text when it can be written
    // as non-empty text (otherwise the scrap stays as it was), then appends
    // object; the append's result.
    bool add(CmObject* object) override;

    // The scrap holds the format's flavour with at least one byte.
    static bool hasFormat(int32_t format);
    // A new string (the caller releases it) with the scrap's text in the
    // program encoding, or null. A byte-order mark decides the byte order
    // (the machine's without one); an odd last byte is ignored; characters
    // the program encoding lacks become its substitute character '?'.
    static CmString* getText(int32_t format);
    // Adds a string's text to the scrap without clearing it; true once the
    // text was offered (also when the scrap already held text).
    static bool putObject(CmObject* object, int32_t format);
};
