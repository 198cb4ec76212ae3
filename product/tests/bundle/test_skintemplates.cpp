// Every template that the editors and the piano build by name, in the skins
// the built bundle ships: the piano's skin pack (Resources/skin.kbw) and the
// full editor's skin (Resources/skin/fulleditor.xml). Each template exists
// and builds; a dialog built for the controller that runs it shows a control
// for each value the dialog asks for, and a dialog that its controller runs
// with the skin's buttons asks for OK and Cancel.
//
// The table is held against the code: a scan of the sources of editor/,
// product/ and browser/ finds every call that opens a template by name, and
// each name such a call holds, as text or as a named constant, must be a row.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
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
#include "testsupport/sourcescan.h"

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

// The piano's templates, in its skin pack.
std::vector<TemplateRow> pianoRows()
{
    return {
        {"macroEditor", nullptr, {}},
        {"optionsEditor", nullptr, {}},
        {"ambienceEditor", nullptr, {}},
        tuningRow(),
        {VstTuningDialog::kScrollTemplate, nullptr, {}},
        alertRow(),
    };
}

// The full editor's templates, in its skin.
std::vector<TemplateRow> fullEditorRows()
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
        {"about", nullptr, {}},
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
    return rows;
}

// ----- the template names in the code ----------------------------------------------------

// The operations that open a skin template by name, with the place of the
// name among their arguments. A class stands for its construction, also as
// "Class object(...)"; the two dialogs hand the name they are given on to
// UDialogController.
struct TemplateOpener
{
    const char* callee;
    size_t argument;
    bool isClass;
};
constexpr TemplateOpener kTemplateOpeners[] = {
    {"createViewByName", 0, false}, {"runTemplateDialog", 0, false}, {"UStandardDialog::run", 0, false},
    {"findTemplate", 0, false},     {"addPanel", 0, false},          {"UDialogController", 0, true},
    {"UCustomAlert", 1, true},      {"VstImportDialog", 1, true},    {"VstTuningDialog", 0, true},
};

// The calls whose name is only known at run time, and where it comes from.
struct RunTimeName
{
    const char* file;
    const char* argument;
    const char* origin;
};
constexpr RunTimeName kRunTimeNames[] = {
    {"editor/main/vexoraeditor.cpp", "name", "the root view: \"macroEditor\" on the Macro page, else \"editor\""},
    {"editor/main/vexoraeditorpages.cpp", "getPageName(page)", "the page table (VexoraEditor::getPageName)"},
    {"editor/full/vexorafulleditor.cpp", "panel.panel", "the full editor's floating panels"},
    {"editor/dialogs/vstimportdialog.cpp", "descriptionName", "its makers' names (scanned as VstImportDialog)"},
    {"editor/dialogs/vsttuningdialog.cpp", "descriptionName", "its makers' names (scanned as VstTuningDialog)"},
    {"product/paramstructure/vstparamstructure.cpp", "group->getTemplateName().c_str()",
     "a template of the parameter description, not of a skin"},
};

using orvtest::SourceFile;

std::vector<SourceFile> instrumentSources()
{
    return orvtest::programSources({"editor", "product", "browser"});
}

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

using orvtest::callArguments;

// Every "k..." constant set to a text: name -> (file, text).
std::multimap<std::string, std::pair<std::string, std::string>> textConstants(const std::vector<SourceFile>& files)
{
    std::multimap<std::string, std::pair<std::string, std::string>> constants;
    for (const SourceFile& file : files)
    {
        const std::string& text = file.text;
        for (size_t quote = text.find('"'); quote != std::string::npos; quote = text.find('"', quote + 1))
        {
            // A quote inside a character literal opens no text.
            if (quote > 0 && (text[quote - 1] == '\'' || text[quote - 1] == '\\'))
                continue;
            size_t end = quote + 1;
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            // name = "text": back over the blanks, the "=" and the name.
            size_t at = quote;
            while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])))
                --at;
            if (at > 0 && text[at - 1] == '=')
            {
                --at;
                while (at > 0 && std::isspace(static_cast<unsigned char>(text[at - 1])))
                    --at;
                size_t start = at;
                while (start > 0 && isNameCharacter(text[start - 1]))
                    --start;
                if (at - start >= 2 && text[start] == 'k' && std::isupper(static_cast<unsigned char>(text[start + 1])))
                    constants.insert(
                        {text.substr(start, at - start), {file.path, text.substr(quote + 1, end - quote - 1)}});
            }
            quote = end;
        }
    }
    return constants;
}

std::string fileStem(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

struct OpenedName
{
    std::string file;
    std::string name;
};

// The names the sources open, and the run-time names met (file + argument).
void collectOpenedNames(std::vector<OpenedName>& names, std::set<std::string>& runTime, size_t& calls)
{
    static const std::regex declaration(R"re(^(const\s+)?[A-Za-z_][\w:<>]*\s*(const\s*)?[*&]+\s*\w*$)re");
    static const std::regex constantName(R"re(^(?:(\w+)::)*(k[A-Z]\w*)$)re");
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const std::vector<SourceFile> files = instrumentSources();
    const auto constants = textConstants(files);
    for (const SourceFile& file : files)
        for (const TemplateOpener& opener : kTemplateOpeners)
        {
            const std::string callee = opener.callee;
            for (size_t at = file.text.find(callee); at != std::string::npos; at = file.text.find(callee, at + 1))
            {
                if ((at > 0 && (isNameCharacter(file.text[at - 1]) || file.text[at - 1] == ':')) ||
                    isNameCharacter(file.text[at + callee.size()]))
                    continue;
                size_t open = at + callee.size();
                while (open < file.text.size() && std::isspace(static_cast<unsigned char>(file.text[open])))
                    ++open;
                if (opener.isClass)
                    while (open < file.text.size() && (isNameCharacter(file.text[open]) ||
                                                       std::isspace(static_cast<unsigned char>(file.text[open]))))
                        ++open;
                if (open >= file.text.size() || file.text[open] != '(')
                    continue;
                const std::vector<std::string> arguments = callArguments(file.text, open);
                if (arguments.size() <= opener.argument)
                    continue;
                const std::string& argument = arguments[opener.argument];
                std::smatch match;
                if (argument.empty() || argument == "nullptr" || std::regex_match(argument, declaration))
                    continue;
                ++calls;
                if (argument.find('"') != std::string::npos)
                {
                    for (std::sregex_iterator it(argument.begin(), argument.end(), literal), end; it != end; ++it)
                        names.push_back({file.path, (*it)[1].str()});
                }
                else if (std::regex_match(argument, match, constantName))
                {
                    // The constant of this file or its header, else of the
                    // class named, else the one constant of that name.
                    const auto [first, last] = constants.equal_range(match[2].str());
                    std::vector<std::string> found, near;
                    for (auto it = first; it != last; ++it)
                    {
                        found.push_back(it->second.second);
                        const std::string& where = it->second.first;
                        std::string owner = match[1].str();
                        std::transform(owner.begin(), owner.end(), owner.begin(),
                                       [](unsigned char c) { return char(std::tolower(c)); });
                        if (fileStem(where) == fileStem(file.path) || (!owner.empty() && fileStem(where) == owner))
                            near.push_back(it->second.second);
                    }
                    const std::vector<std::string>& values = near.empty() ? found : near;
                    if (values.size() == 1)
                        names.push_back({file.path, values.front()});
                    else
                        ADD_FAILURE() << file.path << ": cannot tell the text of " << argument;
                }
                else
                    runTime.insert(file.path + " " + argument);
            }
        }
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
    checkTemplates("skin.kbw", pianoRows());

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
    checkTemplates("skin/fulleditor.xml", fullEditorRows());

    // The about box builds its template into its own window.
    auto* about = new VstAboutDialog("2.3.2", "", nullptr);
    std::set<UValue*> shown;
    collectShownValues(about, shown);
    EXPECT_EQ(about->getVersionLabel(), nullptr) << "the template's, not the picture's version line";
    EXPECT_EQ(shown.count(about->getValue("version")), 1u);
    about->dispose();
}

// Every name that the code opens a template by is a row of the tables above:
// a new call with a name of its own fails here until its template is checked.
TEST(ShippedSkinTemplateNamesTest, EveryTemplateTheCodeOpensByNameIsInTheTable)
{
    std::set<std::string> table;
    for (const std::vector<TemplateRow>& rows : {pianoRows(), fullEditorRows()})
        for (const TemplateRow& row : rows)
            table.insert(row.name);
    std::vector<OpenedName> opened;
    std::set<std::string> runTime;
    size_t calls = 0;
    collectOpenedNames(opened, runTime, calls);
    // The scan sees the calls (about thirty of them).
    EXPECT_GT(calls, 25u);
    EXPECT_GT(opened.size(), 20u);
    for (const OpenedName& name : opened)
        EXPECT_EQ(table.count(name.name), 1u) << name.file << " opens \"" << name.name << "\"";
    // A name known only at run time is one of the listed ones, and each
    // listed one is still there.
    std::set<std::string> listed;
    for (const RunTimeName& name : kRunTimeNames)
        listed.insert(std::string(name.file) + " " + name.argument);
    for (const std::string& site : runTime)
        EXPECT_EQ(listed.count(site), 1u) << site << ": a name given at run time; list where it comes from";
    for (const std::string& site : listed)
        EXPECT_EQ(runTime.count(site), 1u) << site << ": listed, but no longer in the code";
}
