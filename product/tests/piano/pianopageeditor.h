#pragma once
// The piano editor as its pages see it, for the page tests: the plug-in,
// the sound manager's "pianoModel" value and the registered pages.

#include <cstdint>

#include "editor/base/vseditorcontroller.h"
#include "editor/base/vstsamplereditor.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/uvalue.h"

namespace pianotest
{

class PianoPageEditor : public VstSamplerEditor
{
public:
    explicit PianoPageEditor(CPlugIn* plugin) : VstSamplerEditor(plugin)
    {
        own.addIntValue(0, 1, nullptr, 0, "pianoModel");
    }
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override { return own.getValue(name); }
    IController* getSubController(const char* name) override { return pages.getSubController(name); }

    // Registers page under name; the list holds the only reference.
    template<typename Page>
    Page* add(const char* name, Page* page)
    {
        return static_cast<Page*>(VsEditorController::registerPage(pages, name, page));
    }
    UValue* pianoModel() { return own.getValue("pianoModel"); }

    UValueContainer own;
    FControllerList pages;
};

}  // namespace pianotest
