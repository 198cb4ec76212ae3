#pragma once
// USView: the script object "view" ("View"): the view a script runs for.
// Properties "title" (the view's name, settable), "width" and "height"
// (read only). Without a current view every access fails.

#include "io/components/scripts/fscriptobject.h"
#include "io/components/scripts/iscriptengine.h"

class UView;

class USView : public FScriptObject
{
    CM_DECLARE_CLASS(USView, FScriptObject)
public:
    static const ScriptClassInfo classInfo;
    enum Property : int8_t
    {
        kTitle = 0,
        kWidth = 1,
        kHeight = 2,
    };

    USView() = default;
    USView(const USView& other) : FScriptObject(other), view(other.view) {}
    USView& operator=(const USView&) = delete;

    // Not counted: set only while a script runs for the view.
    void setView(UView* current) { view = current; }
    UView* getView() const { return view; }

    const char* getScriptClassName() override { return classInfo.name; }
    int32_t setProperty(int8_t id, const FTaggedValue& value) override;
    int32_t getProperty(int8_t id, FTaggedValue& value) override;
    int32_t invoke(int8_t method, const FTaggedValue* arguments, int32_t count, FTaggedValue& result) override;

private:
    UView* view = nullptr;
};
