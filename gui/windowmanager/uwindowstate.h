#pragma once
// UWindowState: one window of a window layout: the id of the window factory
// that can make the window again and the window's own saved state (the
// attribute tree the window writes: "Position", "Size", "Minimized", ...).
// States read from the old version-3 archive form keep their raw bytes
// instead and have no state tree; such a state cannot be restored.
//
// Stored forms:
//   attributes  "Factory ID" (text) and "State" (a copy of the state tree)
//   archive     version-3 reading only: the factory id, then int32 size and
//               that many bytes (size below kMaxLegacyBytes)
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/geometry/ftypesrect.h"
#include "base/streams/fmemorystream.h"

class FAttributes;
class UWindow;
class UWindowFactory;

class UWindowState : public CmObject
{
    CM_DECLARE_CLASS(UWindowState, CmObject)
public:
    // Legacy state blocks must be smaller than this.
    static constexpr int32_t kMaxLegacyBytes = 0x100000;

    UWindowState() = default;
    explicit UWindowState(const char* factoryId);
    // The same factory id and a deep copy of the state tree.
    UWindowState(const UWindowState& other);
    UWindowState& operator=(const UWindowState&) = delete;
    ~UWindowState() override;

    const FString& getFactoryId() const { return factoryId; }
    void setFactoryId(const char* text) { factoryId = text ? text : ""; }
    // The window's state tree, or null (not captured, or read without one).
    FAttributes* getState() const { return state.get(); }
    // The raw bytes of a version-3 state (empty otherwise).
    FMemoryStream& getLegacyBytes() { return legacyBytes; }

    // Creates or empties the state tree and lets the factory save the
    // window into it; the factory's answer.
    bool capture(UWindow* window, UWindowFactory* factory, int32_t argument);
    // The window the factory of the stored id makes from the state tree;
    // null without such a factory or without a tree.
    UWindow* restore(int32_t argument);
    // The window's frame in screen pixels from "Position" and "Size" (10 x
    // 10 when the size is missing), the factory id into idText. False
    // without a tree, without "Position" and for a minimised window.
    bool getFrame(FTypes::Rect& rect, FString& idText) const;

    bool writeToAttributes(FAttributes& attributes) override;
    // "Factory ID" and the "State" tree (a reference taken). True.
    bool readFromAttributes(FAttributes& attributes) override;
    // The version-3 form; the legacy stream's byte order must be set first.
    bool readFromArchive(FArchive& archive) override;

private:
    FString factoryId;
    FMemoryStream legacyBytes;
    CmRef<FAttributes> state;
};
