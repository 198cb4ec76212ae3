// Every template that the editors and the piano build by name, in the skins
// the built bundle ships: the piano's skin pack (Resources/skin.kbw) and the
// full editor's skin (Resources/skin/fulleditor.xml). Each template exists
// and builds; a dialog built for the controller that runs it shows a control
// for each value the dialog asks for, and a dialog that its controller runs
// with the skin's buttons asks for OK and Cancel.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "editor/dialogs/vstaboutdialog.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vsalternatecontroller.h"
#include "editor/pages/vsglobaleditorcontroller.h"
#include "editor/pages/vsmodadjustcontroller.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "editor/quickcontrols/parameditcontroller.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "gui/controls/ucontrol.h"
#include "gui/progress/ucustomalert.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/ftemplatenode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Answers no value and no view, and every condition holds: a template built
// for it shows all that the skin alone makes of it.
class NoValues : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
    bool checkCondition(const char*) override { return true; }
};

// One template the code opens by name. make, when given, is the controller
// the code builds it for; it answers the view built (its reference the
// caller's) and the controller whose values must show, whose lifetime it
// keeps in hold. A shown name "text:name" is a text value that a text view
// shows rather than a control.
struct TemplateRow
{
    std::string name;
    std::function<UView*(CmRef<CmObject>& hold, IController*& values)> make;
    std::vector<std::string> shown;
    bool okCancel = false;
};

// The values the controls under view show.
void collectShownValues(UView* view, std::set<UValue*>& shown)
{
    if (auto* control = cmCast<UControl>(view))
        shown.insert(control->getValue());
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        collectShownValues(child, shown);
}

// A control under view (itself included) shows value.
bool showsKey(UView* view, UValue* value)
{
    std::set<UValue*> shown;
    collectShownValues(view, shown);
    return shown.count(value) == 1;
}

// A view under view (itself included) named text.
bool showsText(UView* view, const char* text)
{
    if (view->getName().text() && std::strcmp(view->getName().text(), text) == 0)
        return true;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        if (showsText(child, text))
            return true;
    return false;
}

// The value of a name, "sub:name" asking the sub-controller sub.
UValue* valueNamed(IController* controller, const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos)
        return controller->getValue(name.c_str());
    IController* sub = controller->getSubController(name.substr(0, colon).c_str());
    return sub ? sub->getValue(name.substr(colon + 1).c_str()) : nullptr;
}

TemplateRow tuningRow()
{
    return {VsOptionsEditorController::kTuningDialogName,
            [](CmRef<CmObject>& hold, IController*& values)
            {
                static double table[VstTuningDialog::kKeyCount] = {};
                auto* dialog = new VstTuningDialog(VsOptionsEditorController::kTuningDialogName, table, table);
                hold = CmRef<CmObject>::adopt(dialog);
                values = dialog;
                return dialog->createDialogView();
            },
            {"key0", "tune0", "key60", "tune60", "key127", "tune127", "Reset"},
            true};
}

// The sample search's question, with the values it makes.
TemplateRow alertRow()
{
    return {"alert",
            [](CmRef<CmObject>& hold, IController*& values)
            {
                auto* alert = new UCustomAlert;
                hold = CmRef<CmObject>::adopt(alert);
                alert->addStringValue(nullptr, 0, "title")->fromString("Found multiple files named \"a.wav\".");
                alert->addBoolValue(nullptr, 100, "acceptFolder");
                alert->addStringListValue(nullptr, 101, "pathList");
                values = alert;
                return UIWizard::getInstance()->createViewByName("alert", alert, nullptr);
            },
            {"text:title", "acceptFolder", "pathList"}};
}

class ShippedSkinTemplatesTest : public vexoraskin::VexoraSkinTest
{
protected:
    void SetUp() override
    {
        VexoraSkinTest::SetUp();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        delete controller;
        PlatformEventLoop::reset();
        VexoraSkinTest::TearDown();
    }

    void checkTemplates(const std::string& skin, const std::vector<TemplateRow>& rows)
    {
        ASSERT_TRUE(loadSkinFile(std::string(ORV_PLUGIN_BUNDLE) + "/Contents/Resources/" + skin))
            << skin << ": " << UIWizard::getInstance()->getErrorText();
        UIDescription* description = UIWizard::getInstance()->peekDescription();
        ASSERT_NE(description, nullptr);
        for (const TemplateRow& row : rows)
        {
            SCOPED_TRACE(skin + " " + row.name);
            auto* node = dynamic_cast<FTemplateNode*>(description->findTemplate(row.name.c_str()));
            ASSERT_NE(node, nullptr) << "no template";
            CmRef<CmObject> hold;
            IController* values = nullptr;
            NoValues none;
            UView* built = row.make ? row.make(hold, values)
                                    : UIWizard::getInstance()->createViewByName(row.name.c_str(), &none, nullptr);
            ASSERT_NE(built, nullptr);
            EXPECT_NE(built->getFirstChild(), nullptr) << "built empty";
            std::set<UValue*> shown;
            collectShownValues(built, shown);
            for (const std::string& name : row.shown)
            {
                const bool text = name.rfind("text:", 0) == 0;
                UValue* value = valueNamed(values, text ? name.substr(5) : name);
                ASSERT_NE(value, nullptr) << name;
                if (text)
                {
                    FString shownText;
                    value->toString(shownText);
                    ASSERT_NE(shownText.length(), 0) << name;
                    EXPECT_TRUE(showsText(built, shownText.text())) << "no text view shows " << name;
                }
                else
                    EXPECT_EQ(shown.count(value), 1u) << "no control shows " << name;
            }
            EXPECT_EQ(node->getButtons() == (FTemplateNode::kOkButton | FTemplateNode::kCancelButton), row.okCancel);
            built->release();
        }
    }

    UController* controller = nullptr;
};

}  // namespace

TEST_F(ShippedSkinTemplatesTest, ThePianosTemplatesAreInItsSkinPackWithTheirControls)
{
    checkTemplates("skin.kbw", {
                                   {"macroEditor", nullptr, {}},
                                   {"optionsEditor", nullptr, {}},
                                   {"ambienceEditor", nullptr, {}},
                                   tuningRow(),
                                   {VstTuningDialog::kScrollTemplate, nullptr, {}},
                                   alertRow(),
                               });

    // The keys' rows take the place of the dialog's view for them.
    FTagNode* dialogNode =
        UIWizard::getInstance()->peekDescription()->findTemplate(VsOptionsEditorController::kTuningDialogName);
    ASSERT_NE(dialogNode, nullptr);
    FViewNode* place = nullptr;
    for (int32_t i = 0; i < dialogNode->getChildCount() && !place; ++i)
        if (CmObject::isSameName(dialogNode->getChild(i)->getName(), VstTuningDialog::kScrollViewName))
            place = dynamic_cast<FViewNode*>(dialogNode->getChild(i));
    ASSERT_NE(place, nullptr);
    CmRef<CmObject> hold;
    IController* values = nullptr;
    UView* built = tuningRow().make(hold, values);
    ASSERT_NE(built, nullptr);
    UView* rows = nullptr;
    for (UView* child = built->getFirstChild(); child && !rows; child = built->getNextSibling(child))
        if (showsKey(child, values->getValue("tune0")))
            rows = child;
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getRect().left, place->getRect().left);
    EXPECT_EQ(rows->getRect().top, place->getRect().top);
    built->release();
}

TEST_F(ShippedSkinTemplatesTest, TheFullEditorsTemplatesAreInItsSkinWithTheirControls)
{
    std::vector<TemplateRow> rows = {
        {"editor", nullptr, {}},
        {"macroEditor", nullptr, {}},
        {"modulationPanel", nullptr, {}},
        {"megatrigPanel", nullptr, {}},
        {"alternatePanel", nullptr, {}},
        {"quickControlsPanel", nullptr, {}},
        {"importBrowserWindow", nullptr, {}},
        {"effectParameterView", nullptr, {}},
        {"effectParameterViewInner", nullptr, {}},
        {VsAlternateController::kSlotTemplate, nullptr, {}},
        {VsGlobalEditorController::kRowTemplate, nullptr, {}},
        {"modulation:slot", nullptr, {}},
        {"modulation:stdCtrlView", nullptr, {}},
        {"modulation:midiCtrlView", nullptr, {}},
        {"modulation:amountView", nullptr, {}},
        {VsModAdjustController::kDialogTemplate, nullptr, {}},
        {"favoritesDialog", nullptr, {}},
        {"ArchiveInfoDialog", nullptr, {}},
        {BrowserNodeInfoController::kDialogName, nullptr, {}},
        tuningRow(),
        {VstTuningDialog::kScrollTemplate, nullptr, {}},
        alertRow(),
        {"simpleImportDialog",
         [](CmRef<CmObject>& hold, IController*& values)
         {
             auto* dialog = new VstImportDialog(nullptr, "simpleImportDialog");
             hold = CmRef<CmObject>::adopt(dialog);
             values = dialog;
             return dialog->createDialogView();
         },
         {"target", "merge"},
         true},
        {VstMappingDialog::kDescriptionName,
         [](CmRef<CmObject>& hold, IController*& values)
         {
             auto* dialog = new VstMappingDialog(KeyVelocityRangeStore(), 0, true);
             hold = CmRef<CmObject>::adopt(dialog);
             values = dialog;
             return dialog->createDialogView();
         },
         {"chroma", "noteName", "noteNumber", "whiteKeys", "blackKeys", "stack", "velocity", "useRootKey", "noteStart",
          "octaveStart", "noteEnd", "octaveEnd"},
         true},
        {"quickParamEditDialog",
         [](CmRef<CmObject>& hold, IController*& values)
         {
             auto* edit = new ParamEditController;
             hold = CmRef<CmObject>::adopt(edit);
             values = edit;
             return UIWizard::getInstance()->createViewByName("quickParamEditDialog", edit, nullptr);
         },
         {"patchUrl", "patchSelect", "paramMode", "presets:presetList", "presets:presetName", "presets:addPreset",
          "presets:removePreset"}},
    };
    for (int32_t page = 0; page < VexoraEditor::kPageCount; ++page)
        rows.push_back({VexoraEditor::getPageName(page), nullptr, {}});
    checkTemplates("skin/fulleditor.xml", rows);

    // The about box builds its template into its own window.
    auto* about = new VstAboutDialog("2.3.2", "", nullptr);
    std::set<UValue*> shown;
    collectShownValues(about, shown);
    EXPECT_EQ(about->getVersionLabel(), nullptr) << "the template's, not the picture's version line";
    EXPECT_EQ(shown.count(about->getValue("version")), 1u);
    about->dispose();
}
