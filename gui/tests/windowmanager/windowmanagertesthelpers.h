#pragma once
// What the window-manager tests share: a window factory of document windows
// named by its id, and a fixture with a desktop of a chosen size, a fresh
// window manager and a scratch preferences folder; it closes every window
// and deletes the manager when the test ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/windowmanager/uwindowfactory.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windowmanager/uwindowstate.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/files/platformfolders.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/tempfolder.h"

// Makes document windows named like its id (style given), records whether
// each was made while a layout was being restored.
class DocFactory : public UWindowFactory
{
public:
    explicit DocFactory(const char* id, uint32_t style = UWindow::kSizable) : id(id), style(style) {}

    CmObject* clone() const override { return nullptr; }
    const char* getId() override { return id.c_str(); }
    bool ownsWindow(UWindow* window) override { return window && window->hasName(id.c_str()); }
    bool isManaged(UWindow*, int32_t) override { return managed; }
    UWindow* createWindow(int32_t) override
    {
        UWindowHooks::IsRestoring restoring = UWindowHooks::get().isRestoring;
        madeWhileRestoring.push_back(restoring && restoring());
        return new UDocWindow(FTypes::Rect(40, 60, 240, 160), style, id.c_str());
    }
    // A window of this factory, shown, as a person would open it.
    UWindow* open(const FTypes::Rect& frame)
    {
        UWindow* window = new UDocWindow(frame, style, id.c_str());
        window->show();
        return window;
    }

    std::string id;
    uint32_t style;
    bool managed = true;
    std::vector<bool> madeWhileRestoring;
};

// A state of the factory id whose window stood at (x, y) with that size.
inline CmRef<UWindowState> windowStateAt(const char* id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    FAttributes* position = new FAttributes;
    position->setInt32("H", x);
    position->setInt32("V", y);
    tree->setObject("Position", position, 1);
    FAttributes* size = new FAttributes;
    size->setInt32("H", width);
    size->setInt32("V", height);
    tree->setObject("Size", size, 1);
    FAttributes holder;
    holder.setCString("Factory ID", id, true);
    holder.setObject("State", tree.detach(), 1);
    CmRef<UWindowState> state = CmRef<UWindowState>::adopt(new UWindowState);
    state->readFromAttributes(holder);
    return state;
}

class WindowManagerFixture : public ::testing::Test
{
protected:
    // The desktop is made with the displays set here.
    void startDesktop(int32_t width, int32_t height)
    {
        PlatformScreens::set({{{0, 0, width, height}, {}}}, 22);
        controller = new UController;
    }
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        std::filesystem::create_directories(scratch.at("Prefs"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        UWindowManager::deleteInstance();
    }
    void TearDown() override
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeAllWindows();
        delete controller;
        UWindowManager::deleteInstance();
        UWindowManager::setEnabled(wasEnabled);
        UWindowHooks::get() = savedHooks;
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }

    static UWindowManager& manager() { return *UWindowManager::instance(); }
    // The windows of the top plane, front to back, by name.
    static std::vector<std::string> topWindows()
    {
        std::vector<std::string> names;
        for (UView* window : UDesktop::get()->getTopPlane()->getWindows())
            names.push_back(window->getName().text() ? window->getName().text() : "");
        return names;
    }

    orvtest::TempFolder scratch;
    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    bool wasEnabled = UWindowManager::isEnabled();
    UController* controller = nullptr;
};
