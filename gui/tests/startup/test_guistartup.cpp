// The load-time tables of the GUI toolkit: class records, host-class
// factories, interface identifiers, start-up and shut-down hooks with the
// defaults they seed, the named colours and text records, the live object
// count, and a toolkit that is shut down and started again in one process.
//
// The hook lists are read as the process registered them, so the suites
// pass after anything else the program ran.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/object/objectcount.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/ftypesstringresult.h"
#include "base/text/ulanguageinfo.h"
#include "gui/application/uapplication.h"
#include "gui/bitmaps/ibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/bitmaps/ubitmapimp.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/cursors/ucursor.h"
#include "gui/dataexchange/utextfilter.h"
#include "gui/drawing/ucolor.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/help/uonlinehelp.h"
#include "gui/hostcontext/icomparer.h"
#include "gui/hostcontext/ihostmenubar.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/language/itranslator.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/menus/imenu.h"
#include "gui/menus/ioptionmenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/plugviews/iplugeditor.h"
#include "gui/plugviews/iplugmatrix.h"
#include "gui/plugviews/iplugview.h"
#include "gui/presets/ipresetvaluehook.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/progress/iprogress.h"
#include "gui/shell/iplatform.h"
#include "gui/shell/ucontroller.h"
#include "gui/skinscripts/iguidescription.h"
#include "gui/tables/istringlistpanel.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/texteditor/utexteditcontroller.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/values/interfaces/ifloatvalue.h"
#include "gui/values/interfaces/istringlist.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/values/interfaces/ivaluetransform.h"
#include "gui/values/valuehostclasses.h"
#include "gui/views/ifocusorder.h"
#include "gui/views/uview.h"
#include "gui/windowmanager/iwindowmanager.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/windows/idesktop.h"
#include "gui/windows/iwindow.h"
#include "gui/windows/iwindowshape.h"
#include "gui/windows/ucomplexwindowshape.h"
#include "gui/windows/uwindowshape.h"
#include "io/filesystem/shell/ihostlist.h"
#include "io/xml/fplugxmlparser.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/files/platformfolders.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/drawing/scopedcontrolcreators.h"
#include "testsupport/sourcescan.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace startuptables;

// The third column is compared with the record's getVersion(), the second with the name of its
// direct base. A kNotMadeHere row is checked for having a create function, which is not called.
// The table is walked row by row, so a class registered without a row here goes unnoticed; add the
// row together with the class.
const ClassRow kGuiClasses[] = {
    {"UBrush", "CmObject", 2, kMadeByName},
    // Made by name, a handler with nothing installed.
    {"UCarbonEventHandler", "CmObject", 0, kMadeByName},
    {"UColor", "CmObject", 0, kMadeByName},
    {"UColumn", "CmObject", 1, kMadeByName},
    {"UColumnList", "CmObject", 1, kMadeByName},
    // Views keep their view base: cmCast walks the records.
    {"UColumnView", "UView", 0, kMadeByName},
    {"UFont", "CmObject", 0, kMadeByName},
    {"UFontDesc", "UFont", 0, kMadeByName},
    // A hover pad with default settings; on its control's record.
    {"UHoverPad", "UControl", 0, kMadeByName},
    {"UHostList", "CmObject", 0, kMadeByName},
    {"UPen", "CmObject", 0, kMadeByName},
    {"UPoint", "CmObject", 0, kMadeByName},
    {"UPolygon", "CmObject", 0, kMadeByName},
    {"UPresetListValue", "UValue", 0, kMadeByName},
    {"URect", "CmObject", 0, kMadeByName},
    {"UShadow", "CmObject", 0, kMadeByName},
    {"UTextEditorBuffer", "CmBuffer", 0, kMadeByName},
    {"UValue", "CmObject", 0, kMadeByName},
    {"UIntValue", "UValue", 0, kMadeByName},
    {"UIntDefValue", "UIntValue", 0, kMadeByName},
    {"UFloatValue", "UValue", 0, kMadeByName},
    {"UFloatDefValue", "UFloatValue", 0, kMadeByName},
    {"UStringValue", "UValue", 0, kMadeByName},
    {"UStringListValue", "UIntDefValue", 0, kMadeByName},
    {"URationalValue", "UValue", 0, kMadeByName},
    {"USecondsValue", "UIntValue", 0, kMadeByName},
    {"UDateValue", "UIntValue", 0, kMadeByName},
    {"UColorValue", "UIntValue", 0, kMadeByName},
    {"GCommandValue", "UValue", 0, kMadeByName},
    {"UValueProxy", "UValue", 0, kMadeByName},
    {"UAliasValue", "UValueProxy", 0, kMadeByName},
    // Made by name, a manager of its own: never the program's instance.
    {"UWindowManager", "CmObject", 0, kMadeByName},
    {"UWindowLayout", "CmObject", 0, kMadeByName},
    {"UWindowState", "CmObject", 0, kMadeByName},
    {"UWindowManagerPanel", "UPanel", 0, kNotMadeHere},
    {"UColorSet", "CmObject", 0, kMadeByName},
};

TEST(GuiStartup, ClassRecordsStandOnceWithTheirBaseFlagsAndCreateFunction)
{
    // Read before the table runs, because the "UWindowManager" row creates and releases a manager
    // by name. The same pointer afterwards, null included, shows that this neither installed nor
    // cleared the program's instance.
    UWindowManager* program = UWindowManager::existingInstance();
    // A fatal check inside this helper returns from the helper alone: the rows after the failing
    // one are skipped, but the comparison below still runs.
    expectClassTable(kGuiClasses);
    EXPECT_EQ(UWindowManager::existingInstance(), program) << "one made by name is not the instance";
}

// ---- host classes and identifiers ---------------------------------------------------

enum FactoryKind
{
    // The test releases such an object and expects 0 references left.
    kNewObject,   // a new object; the caller holds its only reference
    // Such an object must not be released by the test, since the look-up gave no reference; a
    // second look-up has to return the same pointer.
    kSingleton,   // a program-wide object handed out without a reference
    // The rows of this kind expect null here; the reopen test at the end looks up the two platform
    // identifiers while a controller lives.
    kController,  // the controller's or its desktop's face: null before one exists
};

// One identifier with the text it must spell and the ownership rule of what a look-up by it
// returns.
struct HostClassRow
{
    // A reference, so the identifier's bytes are read when a test runs and not while this table is
    // being set up at load time.
    const FUID& id;
    // 32 hex digits without separators, compared as text with what toHexString writes, so letter
    // case counts.
    const char* words;
    // Decides whether the looked-up pointer is released, looked up again or expected to be null; a
    // wrong kind would release an object the test does not own, or leak one it does.
    FactoryKind kind;
};

// The identifier test below also puts these words into its set of known identifiers, so an
// identifier listed here must not be repeated in that test's own rows.
const HostClassRow kHostClasses[] = {
    {IBitmap2::iid, "09DBE9EC892B4721908E53D0941493DF", kNewObject},
    {kBitmapImpClassId, "69D88FB6BF9E4275BDEDF5FC15555752", kNewObject},
    {IPlatform::iid, "759BEAA751174612AC736F59458878A3", kController},
    {IPlatform2::iid, "1BC828870EE84A338981D81E7B58EC93", kController},
    {IDesktop2::iid, "207C074C532441C38979A6F76DA5024D", kController},
    {IHostMenuBar::iid, "231C02C481A047259C48705D5EDC66B3", kNewObject},
    {IComparer::iid, "0407EB0437134E289A8234AB4877B109", kSingleton},
    {IHostList::iid, "8E8562D867F54576817561CFC2B134E3", kNewObject},
    {kGuiDescriptionClassId, "315541883023454AA3CCDDFAEB024D1B", kNewObject},
    {kGuiDescription2ClassId, "E31B24EB95854378A66D182783280BB5", kNewObject},
    {IMenuItem::iid, "A0D22837EA2D40E287DBDD7985F89A2A", kNewObject},
    {IMenu::iid, "12EF090461EE43BC81EFD6283544BCB1", kNewObject},
    {kMenuValueHostClassId, "EAE9229E58A740ACA051C4D71B496D5A", kNewObject},
    {kMatrixValueHostClassId, "41D044E83C8641ED8C35949EA64E65FF", kNewObject},
    {IProgress::iid, "EC01E581CC4E4A06AFD4AD62BDBDBE15", kNewObject},
    {IStringListPanel::iid, "B7FB7C209E0311D5BECC00A0C9A636BC", kNewObject},
    {kTextEditorValueHostClassId, "9CB036D5D1F34E26908E80AD78962E01", kNewObject},
    {ITranslator::iid, "739A30DB226448128FE9297A89EEF4FC", kSingleton},
    {ITranslator::alternateIid, "BAA3B8AD4C64430A96965596F49206ED", kSingleton},
    {kValueHostClassId, "6F1A92484D0548A688FCF26AAF46D307", kNewObject},
    {kFloatDefValueHostClassId, "2004266062E44B3C9384A3AA1968EF4B", kNewObject},
    {kStringValueHostClassId, "FDD71653030545AD95DBBBB846E2BD74", kNewObject},
    {kStringListValueHostClassId, "220D8C5AF2FE42E9B8B0EBC09CC2DE74", kNewObject},
    {kIntDefValueHostClassId, "5ABBE926A52F4F46935936575562669A", kNewObject},
    {kFloatTransformValueHostClassId, "1B8853E2A7C14F2E9D2B194586D0735E", kNewObject},
    {IWindowManager::iid, "23F569F36EBE44D69C0364CE6908C3E8", kNewObject},
};

TEST(GuiStartup, HostClassesAnswerOnceRegisteredAndTheControllerOnlyWhileItExists)
{
    // The kController rows expect null, which holds only without a controller. One left behind by
    // an earlier test stops this test here and does not show up as several misleading row
    // failures.
    ASSERT_EQ(UController::get(), nullptr);
    // Has to come before the look-ups. The live-object test calls it too, so the count of 1 below
    // also requires that running it again in the same process adds no second entry.
    FHostClasses::runRegistrations();
    for (const HostClassRow& row : kHostClasses)
    {
        SCOPED_TRACE(row.words);
        EXPECT_EQ(wordsOf(row.id), row.words);
        // Counted apart from the look-up, because findClass returns one object and would not
        // reveal a second registration under the same identifier.
        EXPECT_EQ(FHostClasses::countClasses(row.id.getBytes()), 1);
        FUnknown* made = FHostClasses::findClass(row.id.getBytes());
        if (row.kind == kController)
        {
            // Null is the right answer for this kind, so the row ends before the null check that
            // the other kinds must pass.
            EXPECT_EQ(made, nullptr);
            continue;
        }
        // Fatal, because the next step calls release on the pointer.
        ASSERT_NE(made, nullptr);
        // release returns the references left. 0 shows that the look-up handed over exactly one
        // reference and that nothing else, such as a cache, kept another.
        if (row.kind == kNewObject)
            EXPECT_EQ(made->release(), 0) << "the caller's reference was the only one";
        else
            EXPECT_EQ(FHostClasses::findClass(row.id.getBytes()), made) << "the same object every time";
    }
}

TEST(GuiStartup, InterfaceIdentifiersHoldTheirFourWordsMostSignificantByteFirst)
{
    // Interface identifiers that have no row in the host-class table; they are checked for
    // spelling and uniqueness, not looked up as classes.
    struct Row
    {
        const FUID& id;
        const char* words;
    };
    const Row rows[] = {
        {IValueClickHandler::iid, "4D675C548A934D4CA071DF0584A61872"},
        {IFocusOrder::iid, "A9D4A81305094B3699B1F571E4E8769A"},
        {IDesktop::iid, "50D9A9D9A5904D19A15F7CC869D6FCF0"},
        {IMenu2::iid, "CD7AA5E18C7D4341AA35ED3019171C07"},
        {IOptionMenu::iid, "26288B259C3943DA9C4CA12DB682160E"},
        {IViewNode::iid, "CE305C6EBE1E4179A81FD2A3C87F983B"},
        {IMatrix::iid, "27394E7F5D1246309A0A04BBC58F9AAF"},
        {IPlugView::iid, "AA3E50FFB78840EEADCD48E8094CEDB7"},
        {IPlugView2::iid, "69BB5DECACA84AE3AC5572639397C636"},
        {IPlugFrame::iid, "5D47C04FFEBF47D8B98DA1569CA40721"},
        {IPresetValueHook::iid, "5D7CEF773A1048BEB6E0C9149579F055"},
        {IValue2::iid, "7996D80C0C444221BD9EA6D879F33A3E"},
        {IValue::iid, "5220E2C64521450EAF2381AF28BD2208"},
        {IStringList::iid, "DF8E58390F8549C990CF0650359F5176"},
        {IFloatValue::iid, "86F79E009B904F30AA215FA9FE4724BE"},
        {IValueTransformTarget::iid, "ACA107D0C45E49F8A7D3B51BAB303194"},
        {IWindow::iid, "3E11547F8AA4404FBBCAF854D6E2D081"},
        {IWindowShape::iid, "526C5A2B7B754B249095C6547CA89757"},
        {UOptionMenu::valueInterfaceId, "E6D7CD01FD3844769EEBF9705C05E337"},
    };
    // Filled with the host-class words first, so a clash is found between the two tables as well
    // as within the rows here.
    std::set<std::string> seen;
    for (const HostClassRow& row : kHostClasses)
        seen.insert(row.words);
    for (const Row& row : rows)
    {
        EXPECT_EQ(wordsOf(row.id), row.words);
        // insert reports false in second when the words were already in the set, which is how a
        // copied identifier shows up.
        EXPECT_TRUE(seen.insert(row.words).second) << row.words << " stands twice";
    }
    // The bytes themselves: the first word's most significant byte comes first.
    const uint8_t* bytes = IWindowShape::iid.getBytes();
    // The words start with 526C5A2B, so byte 0 is 0x52 and byte 3 is 0x2B. Storing that word least
    // significant byte first would swap the two. Byte 15 is the 0x57 that ends the last word,
    // 7CA89757.
    EXPECT_EQ(bytes[0], 0x52);
    EXPECT_EQ(bytes[3], 0x2B);
    EXPECT_EQ(bytes[15], 0x57);
}

// ---- start-up and shut-down hooks ------------------------------------------------------

enum HookKind
{
    // An FInitializer in the registeredInitializers list.
    kInitializer,
    // An FTerminator in the registeredTerminators list. One name may stand in both lists, as
    // "UDrawDevice" does, so a hook is identified by kind and name together.
    kTerminator,
};

// Every start-up and shut-down hook of the toolkit.
const std::pair<HookKind, const char*> kToolkitHooks[] = {
    {kInitializer, "UBitmap"},
    {kInitializer, "UControl"},
    {kInitializer, "UConverter"},
    {kTerminator, "UCursor"},
    {kInitializer, "UDrawDevice"},
    {kTerminator, "UDrawDevice"},
    {kTerminator, "UAlphaBlend"},
    {kInitializer, "UFileSelector"},
    {kTerminator, "UFileSelector"},
    {kTerminator, "UFontTable"},
    {kTerminator, "UFont"},
    {kTerminator, "UOnlineHelp"},
    {kInitializer, "UKeyCode"},
    {kTerminator, "UKeyCode"},
    {kInitializer, "UOffscreen"},
    {kTerminator, "UOffscreen"},
    {kInitializer, "UTranslator"},
    {kInitializer, "LanguageService"},
    {kInitializer, "UWindowManager"},
    {kInitializer, "GWindowsBrowser"},
    {kInitializer, "UColorCell"},
    {kInitializer, "UColorSelector"},
    {kInitializer, "UComboBox"},
    {kInitializer, "UExpansionBox"},
    {kInitializer, "GHTMLBrowser"},
    {kTerminator, "GHTMLBrowser"},
    {kInitializer, "GCommandValue"},
    {kTerminator, "GCommandValue"},
    {kInitializer, "GKeyCommandFiles"},
    {kTerminator, "GActionProcessor"},
    {kInitializer, "UIWizard"},
    {kTerminator, "UIWizard"},
    {kInitializer, "UIWizardBuilder"},
    {kTerminator, "UGuiValues"},
    {kTerminator, "UIScript"},
    {kInitializer, "UIEventCollection"},
    {kInitializer, "UComponentMenus"},
    {kTerminator, "UComponentMenus"},
    {kInitializer, "UWindowMenus"},
    {kTerminator, "UWindowMenus"},
    {kInitializer, "UServicesView"},
    {kTerminator, "UServicesView"},
    {kInitializer, "UContainerClasses"},
    {kInitializer, "UScrollBar"},
    {kTerminator, "UScrollBar"},
    {kInitializer, "UTextButton"},
    {kInitializer, "UHelpButton"},
    {kInitializer, "UCheckBox"},
    {kInitializer, "URadioButton"},
    {kInitializer, "USlider"},
    {kInitializer, "UPopupSlider"},
    {kInitializer, "UJoyPad"},
    {kInitializer, "UKnob"},
    {kInitializer, "UValueBox"},
    {kInitializer, "UTextEdit"},
    {kInitializer, "UCustomImage"},
    {kInitializer, "UPathUrlFilters"},
    {kInitializer, "UCustomViewArrangement"},
    {kInitializer, "UFloatingItemController"},
    {kInitializer, "UCustomSettingsDlgController"},
    {kInitializer, "UCommonDialog"},
    {kTerminator, "UCommonDialog"},
    {kInitializer, "UGraphicSettingsDialog"},
    {kTerminator, "UGraphicSettingsDialog"},
    {kInitializer, "UAlertHook"},
    {kTerminator, "UAlertHook"},
    {kInitializer, "UAlertDialogs"},
    {kTerminator, "UAlertDialogs"},
    {kInitializer, "USchemeLookup"},
    {kTerminator, "USchemeLookup"},
    {kInitializer, "USkinSchemeService"},
    {kTerminator, "USkinSchemeService"},
    {kInitializer, "UColorThemePanel"},
    {kTerminator, "UColorThemePanel"},
};

TEST(GuiStartup, EachHookOfTheToolkitIsRegisteredOnce)
{
    // The registered lists are read, not the ones a start-up works through, so the counts do not
    // depend on whether the toolkit was started before this test.
    const FHookLists& lists = getGlobalHookLists();
    for (const auto& [kind, name] : kToolkitHooks)
    {
        // The element type given to hooksCalled must fit the list: it casts the list's untyped
        // elements to that type without a check.
        if (kind == kInitializer)
            EXPECT_EQ(hooksCalled<FInitializer>(lists.registeredInitializers, name), 1) << "initializer " << name;
        else
            EXPECT_EQ(hooksCalled<FTerminator>(lists.registeredTerminators, name), 1) << "terminator " << name;
    }
}

// A new hook in the toolkit's sources fails here until it is a row above:
// the rows are what keeps a lost registration from going unnoticed.
TEST(GuiStartup, EveryHookTheToolkitRegistersIsARow)
{
    // Keyed by kind and name, so an initializer's row does not stand in for a missing terminator
    // of the same name.
    std::set<std::pair<HookKind, std::string>> table;
    for (const auto& [kind, name] : kToolkitHooks)
        table.emplace(kind, name);
    // The hook's name is the second argument of its registration.
    static const std::regex hook(R"re(\bF(Initializer|Terminator)\s+\w+\s*\()re");
    // Collects what the sources register, to be compared with the table in both directions: a
    // found hook must be a row, and a row must have been found.
    std::set<std::pair<HookKind, std::string>> seen;
    // The pattern wants the hook type, blanks, a variable name and an opening parenthesis. A
    // registration written in another form, with braces for example, is not seen by this scan, so
    // keep to the form with parentheses.
    for (const orvtest::SourceFile& file : orvtest::programSources({"gui"}))
        for (std::sregex_iterator it(file.text.begin(), file.text.end(), hook), end; it != end; ++it)
        {
            // The pattern's first group holds the part after the F, either "Initializer" or
            // "Terminator".
            const HookKind kind = (*it)[1].str() == "Initializer" ? kInitializer : kTerminator;
            // The match ends with the opening parenthesis, so position + length - 1 is its index.
            // A match of "FInitializer hook(" at 100 is 18 long, which gives 117.
            const std::vector<std::string> arguments =
                orvtest::callArguments(file.text, size_t(it->position() + it->length() - 1));
            // Fatal, because the second argument is read next.
            ASSERT_GE(arguments.size(), 2u) << file.path;
            const std::string& name = arguments[1];
            // The arguments are source text, quotes included. A name passed through a constant or
            // a macro could not be compared with the table, so it is refused, and so is an empty
            // "" with its length of 2.
            ASSERT_TRUE(name.size() > 2 && name.front() == '"' && name.back() == '"')
                << file.path << ": name the hook with a text (" << name << ")";
            // Drops the two quotes: "UFont" is 7 characters in the source, and 5 characters from
            // index 1 are kept.
            const std::pair<HookKind, std::string> found(kind, name.substr(1, name.size() - 2));
            seen.insert(found);
            EXPECT_EQ(table.count(found), 1u)
                << file.path << ": the " << (kind == kInitializer ? "initializer" : "terminator") << " " << name
                << " is no row of the start-up table";
        }
    // The toolkit's table also holds the windows browser's defaults, which
    // the application framework registers.
    seen.emplace(kInitializer, "GWindowsBrowser");
    // The other direction: a row whose registration has gone from the sources fails here, so a
    // removed hook must lose its row too.
    for (const auto& row : table)
        EXPECT_EQ(seen.count(row), 1u) << row.second << ": a row, but no such hook in the toolkit's sources";
}

// The scheme's standard controls come from the start-up hooks alone: each
// hook makes the scheme's factory build its class for its kind.
TEST(GuiStartup, EachControlHookMakesTheSchemesControlOfItsKind)
{
    // Each row ties a hook to the control kind it serves and to the class that must come out.
    const struct
    {
        const char* hook;
        // The same number clears the creator, and then asks the scheme for the control, so it must
        // be the kind under which the hook registers.
        int32_t kind;
        // The exact class name of the view; a creator that built a base or a derived class would
        // not pass.
        const char* made;
    } rows[] = {
        {"UTextButton", UTextButton::kControlKind, "UTextButton"},
        {"UHelpButton", 1, "UHelpButton"},
        {"UCheckBox", UCheckBox::kControlKind, "UCheckBox"},
        {"URadioButton", URadioButton::kControlKind, "URadioButton"},
        {"USlider", 5, "USlider"},
        {"UScrollBar", UScrollBar::kControlKind, "UScrollBar"},
    };
    testsupport::ScopedControlCreators creators;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.hook);
        // Whatever made this kind before is taken away first. Without this a hook that does
        // nothing would still pass, because an earlier start-up's creator would build the control.
        UScheme::setControlCreator(row.kind, nullptr);
        runInitializer(row.hook);
        // Held in a reference that ends with the loop's body, so the view of one row is gone
        // before the next row runs.
        CmRef<UView> made =
            CmRef<UView>::adopt(scheme->createControl(row.kind, URect(0, 0, 80, 20), 0, nullptr, "Made"));
        // Fatal, because the class name is read through the pointer next.
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getClassName(), row.made);
    }
}

TEST(GuiStartup, OffscreenInitializerRecordsTheDesktopSize)
{
    PlatformScreens::Scope screens;
    // Two displays side by side, the second reaching 100 above the first. Together they span 0 to
    // 2720 across and -100 to 924 down, so the size is 2720 by 924 - (-100) = 1024. Neither
    // display alone gives that width or height.
    PlatformScreens::set({{{0, 0, 1440, 900}, {}}, {{1440, -100, 2720, 924}, {}}}, 22);
    // The hook has to run after the displays are set, since it takes the size at the moment it
    // runs.
    runInitializer("UOffscreen");
    EXPECT_EQ(UOffscreen::getDesktopSize().x, 2720) << "the union of every display";
    EXPECT_EQ(UOffscreen::getDesktopSize().y, 1024);
    // The hooks with nothing to do on this platform still succeed.
    runInitializer("UBitmap");
    // Called directly as registered; each must report success.
    for (const char* name : {"UOffscreen", "UAlphaBlend"})
    {
        const FTerminator* exit = nullptr;
        // Also fills exit, through hooksCalled's last argument. The check is fatal because a hook
        // that is not found leaves exit null for the call below.
        ASSERT_EQ(hooksCalled<FTerminator>(getGlobalHookLists().registeredTerminators, name, &exit), 1);
        EXPECT_TRUE(exit->call()) << name;
    }
}

// ---- file types -----------------------------------------------------------------------

TEST(GuiStartup, FileTypesOfTheToolkitHoldTheirListedFields)
{
    // The two text types share name and extension but differ in Mac code and in MIME type, which
    // the editor's type lacks.
    const FileTypeRow rows[] = {
        {UTextFilter::getTextFileType(), "Text File", "TEXT", "txt", "text/plain"},
        {UBitmapFileHandler::getFileType(), "Bitmap File", "BMP", "bmp", "image/bitmap"},
        {UOnlineHelp::getPdfFileType(), "PDF File", "PDF ", "pdf", "pdf"},
        {UTextEditController::getTextFileType(), "Text File", "TXT", "txt", ""},
    };
    expectFileTypeTable(rows);
    // P, D, F and blank are 0x50, 0x44, 0x46 and 0x20. The table check runs codeFromText on the
    // expected side, so this literal is what pins the byte order and the fourth character.
    EXPECT_EQ(UOnlineHelp::getPdfFileType().getMacType(), 0x50444620) << "the trailing blank is part of the code";
    // The records are not equal: "TXT" stands against "TEXT", and an empty MIME type against
    // "text/plain". They must match all the same, so matches may not demand that every field
    // agrees.
    EXPECT_TRUE(UTextEditController::getTextFileType().matches(UTextFilter::getTextFileType()))
        << "the editor's text files are the filter's";
}

TEST(GuiStartup, InitializersSeedOnlyMissingDefaults)
{
    // The pool is shared by the whole process, so each group is emptied before its case and again
    // at the end, to keep values from leaking into other tests.
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);

    // "UFileSelector": a location only into an empty group.
    pool->removeGroup("UFileSelector", 0);
    // The group was just removed, so this run must store the location 300, 200.
    runInitializer("UFileSelector");
    auto* location = dynamic_cast<UPoint*>(pool->getObject("UFileSelector", "Location", "UPoint", 0));
    // Null both when nothing was stored and when the stored object is no UPoint; fatal because the
    // coordinates are read next.
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->x, 300);
    EXPECT_EQ(location->y, 200);
    // Takes away the location just seeded, so that the next step leaves a group with "Size" in it
    // and nothing else.
    pool->removeGroup("UFileSelector", 0);
    pool->setInt("UFileSelector", "Size", 4);
    runInitializer("UFileSelector");
    // One unrelated value is enough to hold the hook back: it tests the group for being empty, not
    // for lacking a location.
    EXPECT_EQ(pool->getObject("UFileSelector", "Location", "UPoint", 0), nullptr) << "the group held a value";
    // The hook runs above also put a factory in place. The test takes it out itself, because it
    // runs the initializer without its terminator.
    EXPECT_TRUE(UFileSelector::unregisterFactory());
    pool->removeGroup("UFileSelector", 0);

    // "UWindowManager": "Keep Open" = 1 only when missing.
    for (const auto& [stored, expected] : std::map<int32_t, int32_t>{{-1, 1}, {0, 0}, {5, 5}})
    {
        // Runs for each case, since the value from the case before would otherwise count as
        // already stored.
        pool->removeGroup("Window Manager", 0);
        // -1 stands for nothing stored. The case with 0 matters most: a stored 0 is a choice that
        // must survive, and a hook that took 0 for missing would turn it into 1.
        if (stored >= 0)
            pool->setInt("Window Manager", "Keep Open", stored);
        runInitializer("UWindowManager");
        // Starts at a value that no case expects, so a look-up that leaves it unwritten cannot
        // pass as a result.
        int32_t keepOpen = -1;
        EXPECT_TRUE(pool->getInt("Window Manager", "Keep Open", &keepOpen));
        EXPECT_EQ(keepOpen, expected) << stored;
    }
    pool->removeGroup("Window Manager", 0);
}

TEST(GuiStartup, KeyCodeInitializerTranslatesThe64KeyNamesAndShutDownEmptiesThem)
{
    runInitializer("UKeyCode");
    // Key numbers start at 1 and the count itself is a valid key, hence the <=.
    for (int32_t key = 1; key <= UKeyCode::kKeyNameCount; ++key)
    {
        ASSERT_NE(UKeyCode::getTranslatedKeyName(key), nullptr) << key;
        // Compares the translated name with the English one, so it relies on the language service
        // in use, if there is one, leaving these names unchanged.
        EXPECT_STREQ(UKeyCode::getTranslatedKeyName(key), UKeyCode::getKeyName(key)) << key;
    }
    EXPECT_STREQ(UKeyCode::getKeyName(1), "Backspace");
    // Keys 8 and 62 carry the same name, so a name does not lead back to a single key number.
    EXPECT_STREQ(UKeyCode::getKeyName(8), "Next");
    EXPECT_STREQ(UKeyCode::getKeyName(62), "Next");
    EXPECT_STREQ(UKeyCode::getKeyName(64), "VolDown");
    // One past the last key, 64, gives null and does not read beyond the table.
    EXPECT_EQ(UKeyCode::getKeyName(65), nullptr);
    // Each modifier is a single bit; the names are checked for being there, not for their wording.
    for (uint8_t flag : {4, 8, 2, 1})
        EXPECT_NE(UKeyCode::getTranslatedModifierName(flag), nullptr) << int(flag);

    const FTerminator* exit = nullptr;
    // The terminator is looked up as registered, so a lost registration fails here and not at the
    // missing cleanup.
    ASSERT_EQ(hooksCalled<FTerminator>(getGlobalHookLists().registeredTerminators, "UKeyCode", &exit), 1);
    EXPECT_TRUE(exit->call());
    // Translated names are null from here on until the initializer runs again; the reopen test
    // relies on that second run.
    EXPECT_EQ(UKeyCode::getTranslatedKeyName(1), nullptr);
}

// ---- named colours and text records ------------------------------------------------

TEST(GuiTexts, NamedColourTableHasItsThirtyThreeNamesAndValues)
{
    // The order is part of what is tested: a row's place is the index by which the colour is asked
    // for, so inserting a colour shifts all those after it.
    const std::pair<const char*, uint32_t> table[] = {
        {"Black", 0x000000},        {"White", 0xFFFFFF},        {"Gray 5", 0xEBEBEB},        {"Gray 10", 0xEBEBEB},
        {"Gray 20", 0xDEDEDE},      {"Gray 30", 0xC8C8C8},      {"Gray 40", 0xB4B4B4},       {"Gray 50", 0xA0A0A0},
        {"Gray 60", 0x8C8C8C},      {"Gray 70", 0x787878},      {"Gray 80", 0x6E6E6E},       {"Gray 90", 0x505050},
        {"Red", 0xFF0000},          {"Light Red", 0xFF7D7D},    {"Dark Red", 0x5A0000},      {"Green", 0x00FF00},
        {"Light Green", 0x8CFF8C},  {"Dark Green", 0x005A00},   {"Blue", 0x0000FF},          {"Light Blue", 0x99C1FF},
        {"Dark Blue", 0x00005A},    {"Magenta", 0xFF00FF},      {"Light Magenta", 0xFFA3FF}, {"Dark Magenta", 0x700070},
        {"Yellow", 0xFFFF00},       {"Light Yellow", 0xFFFFC8}, {"Dark Yellow", 0x646400},   {"Orange", 0xFFA500},
        {"Light Orange", 0xFFD564}, {"Dark Orange", 0x9F6700},  {"Gold", 0xFFCC66},          {"Black 50", 0x323232},
        {"Black 70", 0x464646},
    };
    // Both sizes are checked, and fatally, before the loop uses one index for the toolkit's table
    // and for this one.
    ASSERT_EQ(UColor::kNamedColorCount, 33);
    ASSERT_EQ(std::size(table), 33u);
    for (int32_t index = 0; index < UColor::kNamedColorCount; ++index)
    {
        SCOPED_TRACE(index);
        const UColor::NamedColor* named = UColor::getNamedColor(index);
        ASSERT_NE(named, nullptr);
        // The record carries its own index, which has to agree with its place.
        EXPECT_EQ(named->index, index);
        EXPECT_STREQ(named->displayName, table[index].first);
        EXPECT_EQ(named->rgb24, table[index].second);
        const UColor color = UColor::UColorNamed(index);
        // Checks the colour built by index as well as the record's number, so the two ways to the
        // same value cannot drift apart.
        EXPECT_TRUE(color.equals(UColor::UColorFromRGB24(table[index].second)));
    }
    // "Gray 5" and "Gray 10" share 0xEBEBEB, so a colour value does not identify one name.
    EXPECT_TRUE(UColor::UColorNamed(3).equals(UColor::UColorNamed(2)));
    // 33 is the first index past the end, as the valid ones run from 0 to 32; -1 covers the other
    // side.
    EXPECT_STREQ(UColor::getColorName(33), "Unknown Color");
    EXPECT_STREQ(UColor::getColorName(-1), "Unknown Color");
}

// Counts the look-ups of each text and answers a fixed prefix before it.
class CountingTranslator : public ILanguageService
{
public:
    // Members are built in the order they are declared, and previous comes last. The maps, the
    // prefix and the answers therefore exist by the time setService makes this object reachable.
    explicit CountingTranslator(const char* prefix) : prefix(prefix), previous(ULanguageInfo::setService(this)) {}
    // Puts back the service found at construction. Nested translators must therefore end in
    // reverse order, which local variables in nested or shared scopes do.
    ~CountingTranslator() { ULanguageInfo::setService(previous); }
    CountingTranslator(const CountingTranslator&) = delete;
    CountingTranslator& operator=(const CountingTranslator&) = delete;

    int32_t getLanguage() override { return 2; }
    int32_t detectSystemLanguage() override { return 2; }
    const char* lookupTranslation(const char* text) override
    {
        // The first look-up of a text creates its entry at 0 and raises it to 1.
        ++asked[text];
        answers.push_back(prefix + text);
        // The returned pointer lives as long as this translator, because a list does not move its
        // elements when it grows. In a vector a later answer could move the earlier strings and
        // leave old pointers dangling.
        return answers.back().c_str();
    }

    // Use count() to ask whether a text was looked up: the [] operator adds a missing text with
    // the value 0, after which the map is no longer empty.
    std::map<std::string, int32_t> asked;

private:
    std::string prefix;
    // Owns every text handed out; repeated look-ups add further entries and do not replace old
    // ones.
    std::list<std::string> answers;
    // May be null when no service was installed; the destructor then sets null again.
    ILanguageService* previous;
};

TEST(GuiTexts, ARecordIsLookedUpOnceOnFirstReadAndKeepsItsText)
{
    // Two records with the same text, to show that the translation is kept in the record and not
    // shared by wording.
    UTranslatableText first{"Do you want to replace "};
    UTranslatableText twin{"Do you want to replace "};
    UTranslatableText manual{"Could not find the manual !\n"};
    UTranslatableText empty{""};
    // Read before any language: the English text, looked up later.
    ILanguageService* previous = ULanguageInfo::setService(nullptr);
    // Without a service the English text comes back and the record stays unmarked. Marking it here
    // would fix the English text for good, and the German read further down would fail.
    EXPECT_STREQ(getTranslatedText(manual), "Could not find the manual !\n");
    EXPECT_FALSE(manual.translated);
    {
        CountingTranslator german("de:");
        // The results are copied as strings, so the comparisons look at what each read returned at
        // that time.
        std::vector<std::string> read;
        read.reserve(3);
        read.emplace_back(getTranslatedText(first));
        read.emplace_back(getTranslatedText(first));
        read.emplace_back(getTranslatedText(twin));
        EXPECT_EQ(read[0], "de:Do you want to replace ");
        EXPECT_EQ(read[1], read[0]);
        EXPECT_EQ(read[2], read[0]);
        // Three reads but two look-ups: the second read of first is served from the record, and
        // twin asks once for itself.
        EXPECT_EQ(german.asked["Do you want to replace "], 2) << "once for each record";
        // This record was read before without a language, so its first real look-up happens now.
        EXPECT_STREQ(getTranslatedText(manual), "de:Could not find the manual !\n");
        EXPECT_STREQ(getTranslatedText(empty), "");
        // An empty text is answered without asking the service. count() is used because the []
        // operator would add the very entry whose absence is tested.
        EXPECT_EQ(german.asked.count(""), 0u);

        // Another language: the texts already read stay as they were.
        CountingTranslator french("fr:");
        // french is the installed service now, yet the record answers with the text it got from
        // german.
        EXPECT_STREQ(getTranslatedText(first), "de:Do you want to replace ");
        EXPECT_STREQ(getTranslatedText(manual), "de:Could not find the manual !\n");
        // Proves that the old texts came from the records: french received no request at all. It
        // is destroyed before german, so the services are put back in the right order.
        EXPECT_TRUE(french.asked.empty());
    }
    // german's end restored the null set at the top of the test; this brings back the service that
    // was there before it.
    ULanguageInfo::setService(previous);
}

TEST(GuiTexts, TheToolkitsRecordsKeepTheirExactTextsAndAreLookedUpOnce)
{
    // Points at the toolkit's own records, not at copies, so the test has to leave them as it
    // found them.
    struct Row
    {
        // Not const, because the record is replaced for the length of the check and then restored.
        UTranslatableText& record;
        const char* text;
    };
    const Row rows[] = {
        {UOnlineHelp::helpText, "Help"},
        {UOnlineHelp::missingManualText, "Could not find the manual !\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text);
        // Read afresh: another case of this process may have read it.
        const UTranslatableText kept = row.record;
        // A new record is not yet translated, so the look-up below is sure to reach the counting
        // service even if the program has read this text before.
        row.record = UTranslatableText{row.text};
        EXPECT_STREQ(row.record.text, row.text);
        {
            CountingTranslator german("de:");
            const std::string first = getTranslatedText(row.record);
            EXPECT_EQ(first, std::string("de:") + row.text);
            EXPECT_EQ(getTranslatedText(row.record), first);
            // Two reads above, one look-up: the second came from the record.
            EXPECT_EQ(german.asked[row.text], 1);
        }
        // Done after german has gone. The checks in this loop are non-fatal, so a failure does not
        // skip the step and leave the German text in the program's record.
        row.record = kept;
    }
}

// ---- live interface-object count ----------------------------------------------------------

TEST(LiveObjectCount, EachCountingClassCountsOnceUpAndOnceDown)
{
    // The two host-class rows below find their parser through these registrations.
    FHostClasses::runRegistrations();
    // Taken after the registrations, so anything they create belongs to the starting level and is
    // not charged to the first row.
    const int32_t start = getObjectCount();
    struct Row
    {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing. Each call returns an object whose single reference belongs to the caller.
        FUnknown* (*make)();
    };
    const Row rows[] = {
        {"UWindowShape", []() -> FUnknown* { return static_cast<IWindowShape*>(new UWindowShape); }},
        {"UWindowShape (bitmap, colour)",
         []() -> FUnknown* { return static_cast<IWindowShape*>(new UWindowShape(nullptr, UColor())); }},
        {"UComplexWindowShape", []() -> FUnknown* { return static_cast<IWindowShape*>(new UComplexWindowShape); }},
        {"StringResult", []() -> FUnknown* { return new FTypes::StringResult; }},
        {"FPlugXmlParser", []() -> FUnknown* { return new FPlugXmlParser; }},
        {"FPlugXmlParser by host class",
         []() -> FUnknown* { return FHostClasses::findClass(IXmlParser::iid.getBytes()); }},
        {"FPlugXmlParser by its second host class",
         []() -> FUnknown* { return FHostClasses::findClass(IXmlParser2::iid.getBytes()); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FUnknown* object = row.make();
        ASSERT_NE(object, nullptr);
        // Exactly one more: a class that counted in two of its bases would give start + 2.
        EXPECT_EQ(getObjectCount(), start + 1);
        // The references go from 1 to 2, back to 1 and then to 0, while the object count changes
        // only at the first and the last step.
        object->addRef();
        EXPECT_EQ(getObjectCount(), start + 1) << "a reference is no new object";
        object->release();
        EXPECT_EQ(object->release(), 0);
        // Back to the starting level, which the next row needs because all rows compare with the
        // same start.
        EXPECT_EQ(getObjectCount(), start);
    }
}

// ---- shut-down and a second start in one process ------------------------------------------

using ToolkitReopenTest = ToolkitPlatformTest;

TEST_F(ToolkitReopenTest, ASecondStartFindsItsClassesHooksDefaultsCachesAndSingletonsAgain)
{
    // Taken before the first start and kept for both rounds, so anything left alive by round 1
    // fails there and again in round 2.
    const int32_t liveObjects = getObjectCount();
    // The first round shows that shut-down empties what start-up made; the second shows that a
    // start works from that emptied state.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE(round);
        FDefaultPool* pool = FDefaultPool::get();
        ASSERT_NE(pool, nullptr);
        // Without this the "Keep Open" value of the round before would still be there, and the
        // check below would pass even if the initializer had not run.
        pool->removeGroup("Window Manager", 0);

        auto* application = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_TRUE(application->startPlugin());

        // Registrations are kept: creation by name and the host classes.
        CmObject* brush = FClassRegistry::getInstance()->createInstance("UBrush");
        ASSERT_NE(brush, nullptr);
        brush->release();
        // Still 1 in the second round: starting again must not add the class a second time.
        EXPECT_EQ(FHostClasses::countClasses(IMenu::iid.getBytes()), 1);
        // Both identifiers lead to the controller while it lives. It is handed out without a
        // reference, so unlike the menu below it is not released. The cast picks the IPlatform2
        // face, so that the same address is compared.
        EXPECT_EQ(FHostClasses::findClass(IPlatform2::iid.getBytes()), static_cast<IPlatform2*>(UController::get()));
        EXPECT_EQ(FHostClasses::findClass(IPlatform::iid.getBytes()), static_cast<IPlatform2*>(UController::get()));
        FUnknown* menu = FHostClasses::findClass(IMenu::iid.getBytes());
        ASSERT_NE(menu, nullptr);
        // A new object of the caller's own, given back before the application goes.
        menu->release();

        // The initializers ran again.
        int32_t keepOpen = 0;
        // The group was removed before the start, so the value can only have been seeded during
        // this round.
        EXPECT_TRUE(pool->getInt("Window Manager", "Keep Open", &keepOpen));
        EXPECT_EQ(keepOpen, 1);
        EXPECT_STREQ(UKeyCode::getTranslatedKeyName(1), "Backspace");
        EXPECT_NE(GHTMLBrowser::getInstance(), nullptr);

        // The cursor cache fills afresh.
        UCursor* beam = UCursor::getCursor(UCursor::kBeam);
        // getCursor gives the caller a reference, returned below; the cache is expected to hold an
        // entry by then.
        ASSERT_NE(beam, nullptr);
        EXPECT_GT(UCursor::getCacheCount(), 0);
        beam->release();

        // The scheme builds its scroll bar while the toolkit runs.
        const UScheme::ControlCreator scrollBars = UScheme::setControlCreator(UScrollBar::kControlKind, nullptr);
        // Setting a creator returns the former one, so putting null in reads it, and this line
        // puts it back at once; otherwise the running toolkit would be left without scroll bars.
        UScheme::setControlCreator(UScrollBar::kControlKind, scrollBars);
        EXPECT_NE(scrollBars, nullptr);

        // Gives up the test's reference and shuts the toolkit down; the checks that follow expect
        // the terminators to have run already.
        application->release();

        // The terminators emptied what they own.
        EXPECT_EQ(UController::get(), nullptr);
        // Registered still, but null again without a controller, as the kController rows expect.
        EXPECT_EQ(FHostClasses::findClass(IPlatform2::iid.getBytes()), nullptr);
        EXPECT_EQ(UCursor::getCacheCount(), 0);
        EXPECT_EQ(UKeyCode::getTranslatedKeyName(1), nullptr);
        EXPECT_EQ(GHTMLBrowser::getInstance(), nullptr);
        // Read by setting null once more. Here nothing has to be put back, because null is the
        // state expected after shut-down, and in round 2 the hook has to fill it again.
        EXPECT_EQ(UScheme::setControlCreator(UScrollBar::kControlKind, nullptr), nullptr)
            << "views built after shut-down would still get the scheme's scroll bars";
        // Everything counted that the start created must be gone, so the second round begins from
        // the same number as the first.
        EXPECT_EQ(getObjectCount(), liveObjects);
    }
    // The value seeded in the last round is still in the pool, which outlives the application, so
    // the test removes it for those that follow.
    FDefaultPool::get()->removeGroup("Window Manager", 0);
}

}  // namespace
