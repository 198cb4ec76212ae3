#pragma once
// USRect: the script class "Rect": a rectangle with "left", "top", "right",
// "bottom", "width" and "height" (setting a size moves the right or bottom
// edge) and "set"(left, top, right, bottom). Rect() and any argument count
// but 2 and 4 give (0, 0, 0, 0); Rect(w, h) gives (0, 0, w, h).

#include "gui/geometry/urect.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class USRect : public FScriptObject
{
    CM_DECLARE_CLASS(USRect, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    enum Property : int8_t
    {
        kLeft = 0,
        kTop = 1,
        kRight = 2,
        kBottom = 3,
        kWidth = 4,
        kHeight = 5,
    };
    static constexpr int8_t kSet = 0;

    USRect() = default;
    explicit USRect(const FTypes::Rect& rect) : rect(rect) {}
    USRect(const USRect& other) : FScriptObject(other), rect(other.rect) {}
    USRect& operator=(const USRect&) = delete;

    static IScriptObject* create(int32_t count, const FTaggedValue* arguments, FUnknown* context);

    const URect& getRect() const { return rect; }

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    URect rect;
};
