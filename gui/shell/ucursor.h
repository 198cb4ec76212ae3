#pragma once
// UCursor: a mouse cursor the controller can make current: a theme cursor
// (by id, kNoTheme when it has none) or cursor image data (named by a
// nonzero id in the window system's cursor sink). A cursor with neither
// cannot be shown.

#include <cstdint>

#include "base/object/cmobject.h"

class UCursor : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UCursor, CmObject)
public:
    static constexpr uint16_t kNoTheme = 0xFFFF;

    explicit UCursor(uint16_t themeId = kNoTheme, int32_t dataId = 0) : themeId(themeId), dataId(dataId) {}
    CmObject* clone() const override { return new UCursor(themeId, dataId); }

    uint16_t getThemeId() const { return themeId; }
    int32_t getDataId() const { return dataId; }
    bool hasData() const { return dataId != 0; }

private:
    uint16_t themeId;
    int32_t dataId;
};
