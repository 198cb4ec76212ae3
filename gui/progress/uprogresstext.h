#pragma once
// UProgressText: a message line of the progress dialogs. A label whose text
// flags place it (kAlignLeft, or centred without) and, with kShorten, cut it
// with "..." when it is wider than the line, so that a long path or name
// never runs out of the dialog.
//
// GUI thread only.

#include <cstdint>

#include "gui/text/ulabel.h"

class UProgressText : public ULabel
{
    CM_DECLARE_CLASS_COMMON(UProgressText, ULabel)
public:
    static constexpr uint32_t kAlignLeft = 0x1;
    static constexpr uint32_t kShorten = 0x2000;

    UProgressText(const FTypes::Rect& frame = FTypes::Rect(0, 0, 0, 0), uint32_t textFlags = kAlignLeft);
    CmObject* clone() const override;

    bool draw(const FTypes::Rect& update) override;

    uint32_t getTextFlags() const { return textFlags; }

private:
    uint32_t textFlags;
};
