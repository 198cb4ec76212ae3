#pragma once
// UColumn: one column of a column list: its width and the smallest width a
// user resize or a setter accepts (pixels), the key name (persisted, used for
// look-ups by name), the title drawn in the header (the translation of the
// name, or the name itself), the number that identifies the column within its
// list whatever its position, and the column flags.
//
// Two stored forms: the attribute form ("Width", "MinWidth", "Number",
// "Flags", "Name") and the class-tagged archive form (version 1: width,
// minimum width, name, number, flags; version 0 had a 16-bit "movable"
// boolean in place of the flags word). The title is never stored; reading
// computes it again. Reading is outside input: a record with a negative or
// absurd width or number fails and leaves the column as it was.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class UColumn : public CmObject
{
    CM_DECLARE_CLASS(UColumn, CmObject)
public:
    // Column flags.
    static constexpr uint32_t kMovable = 0x1;
    static constexpr uint32_t kVisible = 0x2;
    static constexpr uint32_t kSortable = 0x4;
    static constexpr uint32_t kHideable = 0x8;
    static constexpr uint32_t kUntranslated = 0x10;
    // The widths and numbers a stored record may carry.
    static constexpr int32_t kMaxWidth = 100000;
    static constexpr int32_t kMaxNumber = 0x7FFF;

    // Width 0, no name, untranslated: what the class registry creates.
    UColumn();
    // Flags kMovable | kVisible, plus kUntranslated unless translate; a
    // minWidth of -1 is the width itself; the title is the translation of a
    // non-empty name when translate is set, else the name.
    UColumn(int32_t width, const char* name, int32_t minWidth, bool translate);
    UColumn(const UColumn& other) = default;

    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    int32_t getWidth() const { return width; }
    void setWidth(int32_t pixels) { width = pixels; }
    int32_t getMinWidth() const { return minWidth; }
    void setMinWidth(int32_t pixels) { minWidth = pixels; }
    const FString& getName() const { return name; }
    // The title text, "" when there is none.
    const char* getTitle() const;
    // Changes the title only (the name, and so look-ups, stay).
    void setTitle(const char* text) { title = text; }
    int32_t getNumber() const { return number; }
    void setNumber(int32_t value) { number = value; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t bits) { flags = bits; }
    bool hasFlag(uint32_t bit) const { return (flags & bit) != 0; }
    bool isVisible() const { return hasFlag(kVisible); }

    // The title from the name and kUntranslated: untranslated or empty, the
    // name; else its translation, or the name when that is empty.
    void updateTitle();

private:
    int32_t width = 0;
    int32_t minWidth = 0;
    FString name;
    FString title;
    int32_t number = 0;
    uint32_t flags = kMovable | kVisible | kUntranslated;
};
