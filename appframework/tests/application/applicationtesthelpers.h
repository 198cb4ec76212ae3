#pragma once
// What the tests of the stand-alone application object share: one display,
// the scripted input source on the manual clock, scripted file dialogs and
// alerts, a settings folder of the test's own, a file system that can
// refuse writes into one folder or every rename, a document class that
// archives a text, and an application that reports a chosen active document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/gdocument.h"
#include "appframework/standalone/grecentdocumentpaths.h"
#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuphookscope.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace apptest
{

// A document holding one text; "refuse" makes finishLoading fail.
class TextDocument : public GDocument
{
    CM_DECLARE_CLASS(TextDocument, GDocument)
public:
    TextDocument() = default;
    explicit TextDocument(const char* content) : text(content) {}
    TextDocument(const TextDocument& other) = default;
    bool writeToArchive(FArchive& archive) override { return archive.getStream()->writeCString(text.c_str()); }
    bool readFromArchive(FArchive& archive) override
    {
        char* read = archive.getStream()->readCStringAlloc();
        if (!read)
            return false;
        text = read;
        delete[] read;
        return true;
    }
    bool finishLoading() override { return text != "refuse"; }
    void discard() override { discarded = true; }

    std::string text;
    bool discarded = false;
};

// Reports a chosen active document; counts "New"; opens documents of one
// more file type when one is given.
class TestApplication : public GApplication
{
public:
    using GApplication::GApplication;
    GDocument* getActiveDocument() override { return active; }
    GDocument* newDocument(int32_t) override
    {
        newDocuments++;
        return nullptr;
    }
    bool collectFileTypes(int32_t kind, CmLinkedList& list) override
    {
        GApplication::collectFileTypes(kind, list);
        if (documentType)
            list.append(list.getOwnership() == CmContainer::kOwned ? new FFileType(*documentType) : documentType);
        return true;
    }
    GDocument* active = nullptr;
    int32_t newDocuments = 0;
    FFileType* documentType = nullptr;
};

// The native file system with two faults to order: files created inside
// refusedFolder fail, and so does every rename while refuseRenames is set.
class FaultyFileSystem : public FNFileSystem
{
public:
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override
    {
        if (!refusedFolder.empty())
        {
            char native[FNPath::kNativeSize];
            if (auto* nativePath = dynamic_cast<FNPath*>(&path))
            {
                nativePath->toNative(native);
                if (std::string(native).rfind(refusedFolder, 0) == 0)
                {
                    if (error)
                        *error = 13;
                    return nullptr;
                }
            }
        }
        return FNFileSystem::createFile(path, openFlags, error);
    }
    bool rename(FPath& path, const char* newName) override
    {
        return !refuseRenames && FNFileSystem::rename(path, newName);
    }
    std::string refusedFolder;
    bool refuseRenames = false;
};

class ApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        PlatformClock::setManual(true);
        PlatformClock::setManualNanos(1000000000ull);
        GRecentDocumentPaths::getGlobal().removeAllPaths();
        startuptables::acquireFileSelector();
    }
    void TearDown() override
    {
        // A start-up action posted for an application that is gone leaves
        // its skipped pass behind; the next case's first pass must run.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelSkipNextDispatch();
        startuptables::releaseFileSelector();
        GRecentDocumentPaths::getGlobal().removeAllPaths();
        if (FDefaultPool* pool = FDefaultPool::get())
            for (const char* group : {GApplication::kDefaultsGroup, "Default Paths"})
                pool->removeGroup(group, 0);
        PlatformClock::setManual(false);
        PlatformEventLoop::reset();
    }

    // A new application of the kind; its messages are cancelled before it
    // goes (see release).
    TestApplication* make(int32_t kind) { return new TestApplication(kind, "Orvelune", false); }
    static void release(GApplication* application)
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedForObject(application);
        application->release();
    }

    std::string file(const std::string& name, const std::string& content = "x")
    {
        const std::string path = scratch.at(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string readAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static CmRef<FNPath> native(const std::string& path)
    {
        return CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFile)));
    }

    orvtest::TempFolder scratch;
    // The application's start-up keeps its settings in "config/Orvelune".
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    FixtureFonts fonts;
    FaultyFileSystem files;  // installs itself as the program-wide one
    PlatformScreens::Scope screens;
    PlatformInputScript::Scope script;
    platform::PlatformMenus::Scope menus;
    PlatformAppleEvents::Scope appleEvents;
    filedialogtest::ScriptedDialogs dialogs;
};

}  // namespace apptest
