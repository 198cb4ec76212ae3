#pragma once
// The piano editor as its pages see it, for the page tests: the plug-in,
// the sound manager's "pianoModel" value and the registered pages; and the
// page tests' fixture: a hosted piano with that editor, the defaults open
// and the user's folders in a scratch folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "editor/base/vseditorcontroller.h"
#include "editor/base/vstsamplereditor.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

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

class PianoPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        startedDefaults = FDefaultPool::get()->isClosed();
        if (startedDefaults)
            FDefaultPool::startUp();
        clearDefaults();
        tableWasModified = PresetTable::instance().isModified();
        piano = openHostedVellor(48000.0f, kPageBlock);
        editor = std::make_unique<PianoPageEditor>(piano.get());
    }
    void TearDown() override
    {
        editor.reset();
        piano.reset();
        // The presets a test stores and removes leave the process-wide table
        // as it was.
        PresetTable::instance().setModified(tableWasModified);
        clearDefaults();
        if (startedDefaults)
            FDefaultPool::shutDown();
    }
    // The defaults groups a test touches, emptied before and after it.
    virtual void clearDefaults() {}
    // A user's edit of the page's value.
    static void edit(IController* page, const char* name, int32_t value)
    {
        UValue* edited = page->getValue(name);
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
    }

    static constexpr int32_t kPageBlock = 256;
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv data{"XDG_DATA_HOME", scratch.at("data").c_str()};
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    std::unique_ptr<HostedVellor> piano;
    std::unique_ptr<PianoPageEditor> editor;
    bool startedDefaults = false;
    bool tableWasModified = false;
};

}  // namespace pianotest
