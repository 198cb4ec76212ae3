#pragma once
// What the editing tests share: tools of their own classes (the edit
// controller tells tools apart by class), an edit unit and a viewer that log
// what reaches them and answer as the test sets, and a fixture with a
// screen, a platform controller and the scripted input source.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "appframework/editing/geditcontroller.h"
#include "appframework/editing/geditunitcontroller.h"
#include "appframework/tools/gtool.h"
#include "appframework/viewers/gviewer.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"

namespace editingtest
{

// Tools with a command and display name of their class name.
#define EDITING_TEST_TOOL(Name)                                                                                        \
    class Name : public GTool                                                                                          \
    {                                                                                                                  \
        CM_DECLARE_CLASS(Name, GTool)                                                                                  \
    public:                                                                                                            \
        Name() = default;                                                                                              \
        Name(const Name&) = default;                                                                                   \
        const char* getCommandName() override { return #Name; }                                                        \
        const char* getDisplayName() override { return #Name; }                                                        \
    };

EDITING_TEST_TOOL(EditToolA)
EDITING_TEST_TOOL(EditToolB)
EDITING_TEST_TOOL(EditToolC)
EDITING_TEST_TOOL(EditToolD)
EDITING_TEST_TOOL(EditToolE)
EDITING_TEST_TOOL(EditToolF)
EDITING_TEST_TOOL(EditToolG)
EDITING_TEST_TOOL(EditToolH)
EDITING_TEST_TOOL(EditToolI)
EDITING_TEST_TOOL(EditToolJ)

#undef EDITING_TEST_TOOL

// "left,top,right,bottom".
std::string rectText(const FTypes::Rect& rect);

// A new tool of the n-th test class (0 = A ... 9 = J).
GTool* newTestTool(int32_t n);

// Logs "activate 0/1", "onActivate 0/1" and the names of the messages it
// handles ("<unit name> <message>"); answers messages from `answers` by
// name, "Interpret"/"CanInterpret" by "<category>/<name>" of the action.
class RecordingUnit : public GEditUnitController
{
public:
    explicit RecordingUnit(std::vector<std::string>* log = nullptr, std::string name = "unit")
        : log(log), name(std::move(name))
    {
    }
    CmObject* clone() const override { return new RecordingUnit(*this); }

    int32_t handleMessage(FMessage* message) override;
    void activate(bool active) override;
    void onActivate(bool active) override;
    bool getTitle(FString& out) override;
    bool canClose() override { return closes; }
    UView* createToolbar() override;
    UView* createFrame(const FTypes::Rect& rect) override;
    bool getMinimumSize(int32_t& height, int32_t& width) override;

    std::vector<std::string>* log;
    std::string name;
    std::map<std::string, int32_t> answers;
    std::string title;
    bool closes = true;
    // The height of the toolbar createToolbar makes; -1 makes none.
    int32_t toolbarHeight = -1;
    // createToolbar puts the edit controller's tool group into its toolbar.
    bool toolGroup = false;
    bool makesFrame = false;
    // The minimum size the unit asks for; a negative width asks for none.
    int32_t minimumWidth = -1;
    int32_t minimumHeight = 0;
};

// A viewer that logs "<name> <message>" and answers from `answers`.
class RecordingViewer : public GViewer
{
public:
    RecordingViewer(std::vector<std::string>* log, std::string name, const FTypes::Rect& frame = {0, 0, 100, 100})
        : GViewer(frame), log(log), name(std::move(name))
    {
    }
    int32_t handleMessage(FMessage* message) override;

    std::vector<std::string>* log;
    std::string name;
    std::map<std::string, int32_t> answers;
};

// An edit controller with one RecordingUnit holding new tools of the test
// classes; hidden marks the tools that get flag 0x2.
struct ToolSetup
{
    CmRef<GEditController> controller;
    RecordingUnit* unit = nullptr;
    std::vector<GTool*> tools;
};
ToolSetup makeToolSetup(int32_t count, std::vector<int32_t> hidden = {}, std::vector<std::string>* log = nullptr);

// A 1024 x 768 screen, a platform controller and the scripted input source
// for its lifetime; the pop-up tool box switch is restored afterwards.
class EditingEnvironment
{
public:
    EditingEnvironment();
    EditingEnvironment(const EditingEnvironment&) = delete;
    EditingEnvironment& operator=(const EditingEnvironment&) = delete;
    ~EditingEnvironment();

    // Applies one input state at once: pointer, buttons and modifiers.
    static void setInput(int32_t x, int32_t y, uint32_t buttons = 0, uint32_t modifiers = 0);

    UController* getPlatform() const { return platform; }

private:
    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    PlatformInputScript::Scope script;
    UController* platform = nullptr;
    bool popupToolbox = GEditController::isPopupToolboxOn();
};

class EditingTest : public ::testing::Test
{
protected:
    static void setInput(int32_t x, int32_t y, uint32_t buttons = 0, uint32_t modifiers = 0)
    {
        EditingEnvironment::setInput(x, y, buttons, modifiers);
    }

    EditingEnvironment environment;
};

}  // namespace editingtest
