#pragma once
// UPlugColDef: one column of a component's table: the name under which the
// component's data source serves its cells, the cell kind, the text
// alignment and, for a bitmap column, its picture.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class UBitmap;

class UPlugColDef : public CmObject
{
    CM_DECLARE_CLASS(UPlugColDef, CmObject)
public:
    // Cell kinds (the low 16 bits of the kind word).
    static constexpr int32_t kText = 1;
    static constexpr int32_t kRowNumber = 2;
    static constexpr int32_t kCrossBox = 4;
    static constexpr int32_t kCheckMark = 8;
    static constexpr int32_t kBitmap = 16;
    static constexpr int32_t kKindMask = 0xFFFF;
    // The cells can be edited.
    static constexpr int32_t kEditable = 0x10000;
    // Editing starts on the second click of a double click only.
    static constexpr int32_t kDoubleClickEdits = 0x20000;

    // The bitmap (may be null) gets a reference.
    UPlugColDef(const char* name = nullptr, int32_t kind = kText, int32_t alignment = 0, UBitmap* bitmap = nullptr);
    UPlugColDef(const UPlugColDef& other);
    ~UPlugColDef() override;
    UPlugColDef& operator=(const UPlugColDef&) = delete;

    const char* getName() const { return name.text() ? name.text() : ""; }
    int32_t getKind() const { return kind; }
    int32_t getCellKind() const { return kind & kKindMask; }
    int32_t getAlignment() const { return alignment; }
    UBitmap* getBitmap() const { return bitmap.get(); }

private:
    FString name;
    int32_t kind;
    int32_t alignment;
    CmRef<UBitmap> bitmap;
};
