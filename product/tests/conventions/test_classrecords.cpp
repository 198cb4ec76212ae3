// Every class with a class record, as the program registers them, in one
// table (testsupport/objects/classrecordtable.h): made by name where its
// record can make it, or built by a row here. A class added later needs a
// row here. Beside it, every view class of the sources, also those without
// a record of their own, built directly: its clone is null or of its own
// C++ type.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "appframework/actionhistory/gactionstackdialog.h"
#include "appframework/commandeditor/ucommandsearchdialog.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/commandeditor/ulistkeydialog.h"
#include "appframework/preferenceeditor/gpreferenceeditor.h"
#include "appframework/preferencelinks/geditmodifierview.h"
#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/trees/gtree.h"
#include "browser/archives/archivedialogs.h"
#include "editor/controls/ceditor.h"
#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/controls/stepenvelopeeditor.h"
#include "editor/controls/vsdiagnostics.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/envelope/mpeeditor.h"
#include "editor/envelope/multimpeeditor.h"
#include "editor/envelope/wavemultimpeeditor.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/keyzones/keyzonesmacroview.h"
#include "editor/list/vslistview.h"
#include "editor/wave/vswaveloopview.h"
#include "editor/wave/vswaveoverview.h"
#include "editor/wave/vswavexscaleview.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorcellarray.h"
#include "gui/containers/uslotsview.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/controls/ubitmapcheckbox.h"
#include "gui/controls/ucrossbox.h"
#include "gui/links/ulinkview.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/optionmenus/uoptiontoggle.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/scroll/uscrollclient.h"
#include "gui/scroll/uscrollview.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uiscriptexecutor.h"
#include "gui/text/ublinklabel.h"
#include "gui/text/ufulltextdisplay.h"
#include "gui/text/upassworddisplay.h"
#include "gui/windowmanager/uwindowmanagerpanel.h"
#include "gui/windows/ucomplexwindowshape.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/cdelegatingcontrol.h"
#include "product/piano/vlkeyboardview.h"
#include "appframework/application/gselection.h"
#include "appframework/commandeditor/gcommandeditor.h"
#include "appframework/commandeditor/gcommandeditorview.h"
#include "appframework/commandeditor/gmacrocommandview.h"
#include "appframework/commandeditor/umatrixkeyview.h"
#include "appframework/editing/gtoolpopup.h"
#include "appframework/standalone/gapplication.h"
#include "appframework/standalone/gmaxundovalue.h"
#include "appframework/standalone/gopendocumentoptions.h"
#include "appframework/standalone/gpreflink.h"
#include "appframework/standalone/usageprofile.h"
#include "appframework/standalone/usageprofiler.h"
#include "appframework/tools/gdirectmanipulator.h"
#include "appframework/tools/glinemanipulator.h"
#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/gnullmanipulator.h"
#include "appframework/tools/gselectmanipulator.h"
#include "appframework/tools/gsizemanipulator.h"
#include "appframework/tools/gstringfeedbackmaniphook.h"
#include "appframework/trees/gtreecommand.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "appframework/windowsbrowser/gwindowsbrowserview.h"
#include "appframework/windowsbrowser/gwindowsbrowserwindow.h"
#include "appframework/windowsbrowser/gwindowsinformer.h"
#include "base/attributes/fxmlobject.h"
#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fstream.h"
#include "base/object/cmcast.h"
#include "base/streams/fmemorystream.h"
#include "base/text/cmstring.h"
#include "appframework/editing/gtoolbutton.h"
#include "appframework/tools/gtool.h"
#include "gui/commands/gaction.h"
#include "gui/fonts/ufont.h"
#include "gui/drawing/ubrush.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uieventhandler.h"
#include "plugin/archives/archiveinfo.h"
#include "browser/archives/archiveinfocontroller.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/favorites/favoritescontroller.h"
#include "browser/import/iimportitem.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/controls/ctrackball.h"
#include "editor/dialogs/vstaboutdialog.h"
#include "editor/full/vexorafulleditor.h"
#include "editor/keyboard/keyboardviewbase.h"
#include "editor/keyzones/keyzonesview.h"
#include "editor/main/vexorachildwindow.h"
#include "editor/main/vexoraeditor.h"
#include "editor/params/vstsamplerparameter.h"
#include "editor/quickcontrols/vsquickparamvalues.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/animation/uanimation.h"
#include "gui/animation/ublendanimation.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/animation/urotateanimation.h"
#include "gui/application/uapplication.h"
#include "gui/bitmaps/uanimatedbitmap.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/bitmaps/ubitmapresource.h"
#include "gui/bitmaps/ubitmapsection.h"
#include "gui/bitmaps/udelegatedbitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/udynamicbitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/cellgrid/upopupwindowcontrol.h"
#include "gui/cellgrid/usubrectview.h"
#include "gui/colors/ucolorselector.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/colors/ucolorset.h"
#include "gui/colors/ucolorsetpopup.h"
#include "gui/colors/ucolorsetview.h"
#include "gui/combobox/ucombobox.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gexecutor.h"
#include "gui/controllers/fcontroller.h"
#include "gui/controls/crosshair/ucrosshairview.h"
#include "gui/controls/customimage/ucustomimage.h"
#include "gui/controls/customimage/uscaledbitmap.h"
#include "gui/controls/knobs/uanimatedknob.h"
#include "gui/controls/knobs/ubitmapjoypad.h"
#include "gui/controls/knobs/ubitmapknob.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/radiogroups/uradiogroupcontrol.h"
#include "gui/controls/sliders/ubitmapslider.h"
#include "gui/controls/sliders/uribbonslider.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/sliders/uvolumeslider.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/ucustomradiobutton.h"
#include "gui/controls/udialogcontrol.h"
#include "gui/cursors/ucursor.h"
#include "gui/cursors/ucursorview.h"
#include "gui/customviews/ucustomgroupview.h"
#include "gui/customviews/ucustomview.h"
#include "gui/customviews/ucustomviewlayouts.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/customviews/uextcustomview.h"
#include "gui/customviews/ufloatingitemcontroller.h"
#include "gui/customviews/ufloatingwindowcontroller.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/dialogs/udialog.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/drawing/uabstractpalette.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/ucolorspace.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/events/uhiview.h"
#include "gui/filedialogs/uaddedwindow.h"
#include "gui/filedialogs/upathcontroller.h"
#include "gui/filedialogs/upathlistcontroller.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/fonts/ufonttable.h"
#include "gui/fonts/utextlayout.h"
#include "gui/help/uhelpbutton.h"
#include "gui/help/uhelpswitch.h"
#include "gui/hostcontext/uhostmenubar.h"
#include "gui/icons/uicondict.h"
#include "gui/icons/uiconentry.h"
#include "gui/imagedialogs/ugraphicsettingsdialog.h"
#include "gui/imagedialogs/uimagepreview.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/optionmenus/uoptionpopup.h"
#include "gui/overlays/uoverlaydrawing.h"
#include "gui/overlays/upopupslider.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/overlays/urubberband.h"
#include "gui/overlays/useparatorview.h"
#include "gui/overlays/usprite.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/plugviews/udrawcontext.h"
#include "gui/plugviews/uhostplugview.h"
#include "gui/plugviews/uhostview.h"
#include "gui/plugviews/uplugview.h"
#include "gui/presets/uorganizepresetsdialog.h"
#include "gui/presets/upresetview.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/shell/uwindowcontroller.h"
#include "gui/skinscripts/ugraphicsview.h"
#include "gui/skinscripts/uguidescription.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnscontroller.h"
#include "gui/tables/ucolumnsdef.h"
#include "gui/tables/ulistbox.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/uselectallnoneview.h"
#include "gui/tables/ustringlist.h"
#include "gui/tables/ustringlistwithtranslation.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/text/utextstreamviewer.h"
#include "gui/texteditor/utexteditcontroller.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditordialog.h"
#include "gui/texteditor/utexteditorpanel.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/texteditor/utexteditorwindow.h"
#include "gui/texteditor/utextfindconroller.h"
#include "gui/themeeditor/ucolorthemepanel.h"
#include "gui/themeeditor/ucolorthemeview.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthemebitmap.h"
#include "gui/themes/ucolorthemeitem.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/tooltips/utooltipdisplay.h"
#include "gui/valueboxes/urationalvaluebox.h"
#include "gui/valueboxes/usegmentedvaluebox.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/uplugtarget.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "gui/windowmanager/unewlayoutdialog.h"
#include "gui/windowmanager/uplugwindowfactory.h"
#include "gui/windowmanager/uwindowfactory.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanagerdef.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "gui/windows/utransparentwindow.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"
#include "io/components/scripts/fscriptobject.h"
#include "io/console/fconsole.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/monitor/filesystemchange.h"
#include "io/filesystem/monitor/flistenerentry.h"
#include "io/filesystem/monitor/fnfilesystemmonitor.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/ffilearchivesubstream.h"
#include "io/paths/fnpath.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/url/furlhandler.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cframe.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/adapters/cview.h"
#include "plugin/effectbase/vstaudioeffect.h"
#include "plugin/effectbase/vstparameterproxy.h"
#include "plugin/filesystem/vstarchivestream.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/shell/uinvisibleview.h"
#include "plugin/shell/upluginapplication.h"
#include "plugin/shell/vstpluginapplication.h"
#include "plugin/shell/vstplugineditor.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "product/midicontrollers/vsmidicontrollerdef.h"
#include "product/piano/velloreditor.h"
#include "product/piano/vlambienceeditor.h"
#include "product/piano/vloptionseditor.h"
#include "product/piano/vlsoundmanager.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/objects/classrecordtable.h"

namespace
{

// Records that no instance of their own class can exist of: they serve the
// kind tests and the persistent names of their subclasses.
const std::set<std::string> kAbstract = {
    "CmContainer",      "FConsole",       "FController",       "FFileArchiveNode", "FFileSystem",
    "FScriptObject",    "FStream",        "FUrlHandler",       "FXmlObject",       "GExecutor",
    "GSelection",       "GTreeCommand",   "GTreeInformerBase", "GTreeViewerBase",  "ImportItemObject",
    "UAbstractPalette", "UBitmapFont",    "UDialogControl",    "UDrawDevice",      "UMenuItem",
    "UWindow",          "UWindowFactory", "VstSamplerEditor",  "KeyboardViewBase", "UOptionPopup",
    "USubRectView",
};

// Classes that are not views and answer no copy, each with its reason.
const std::map<std::string, const char*> kNoCopy = {
    // Controllers of one dialog run or one editor page.
    {"ArchiveInfoController", "the controller of one archive dialog run"},
    {"AutoBrowseController", "the controller of one scan dialog run"},
    {"BrowserNodeInfoController", "the controller of one properties dialog run"},
    {"FavoritesController", "the controller of one favourites dialog run"},
    {"ImportController", "the browser controller of one import window"},
    {"UColumnsController", "the controller of one columns dialog run"},
    {"UCrossHairPreference", "one preference of its kind"},
    {"VsAlternateController", "a page of one editor and its views"},
    {"VsOptionsEditorController", "a page of one editor and its views"},
    {"VlOptionsEditor", "a page of one editor and its views"},
    {"VsSoundEditorController", "a page of one editor and its views"},
    {"VlSoundManager", "a page of one editor and its views"},
    {"VsMidiControllerDef", "owns its receiver"},
    {"PanelItem", "an entry of one panel controller's list"},
    {"AutoBrowseFileFinder", "one search over a database it borrows"},
    // Drawing devices and contexts bound to a native context or surface.
    {"CDrawContext", "bound to one draw call's device"},
    {"COffscreenContext", "owns its off-screen surface"},
    {"UDrawContext", "bound to one draw call's device"},
    {"UDrawPort", "a copy would release the device twice"},
    {"UScreen", "bound to a window's native context"},
    {"UOffscreen", "owns its native surface"},
    {"UPhysicalDrawDevice", "bound to a native context"},
    {"UBitmapImp", "owns a native image"},
    {"UColorSpace", "owns a native colour space"},
    {"UOverlayDrawing", "owns an overlay window and its dirty area"},
    // The program's one object of its kind, or one bound to an event-loop
    // resource.
    {"UCarbonEventHandler", "the event layer's one handler: its handlers and timers are not copied"},
    {"UHIView", "the handler of one native view: a copy would remove its handlers twice"},
    {"UTimer", "a copy would share the event-loop timer"},
    {"UToolTipCollection", "the program's one collection"},
    {"UFontTable", "the program's one font table"},
    {"UIconDict", "the program's one icon dictionary"},
    {"UWindowManager", "the program's one window manager is never copied"},
    {"UPlugWindowFactory", "the plug-in's one window factory"},
    {"UGuiDescription", "the skin service of one wizard and its windows"},
    {"UCustomAlert", "one alert run over texts its caller keeps"},
    {"UPlugProgress", "one progress run"},
    {"UTotalProgressCalculator", "one progress run over the values it watches"},
};

// Old class names that make the class of today.
const std::map<std::string, std::string> kOldNames = {{"PPreset", "FPreset"}, {"PPresetList", "FPresetList"}};

// Classes whose copies are of their base class, as their records tell:
// geometry made from platform records is the toolkit's own geometry.
const std::set<std::string> kCopiedAsBase = {"UMacPoint", "UMacRect"};

using orvtest::Built;

// A grid of cells that draws nothing, for the control that pops one up.
class CellGrid : public USubRectView
{
public:
    // Cell drawing is the one thing overridden, because USubRectView counts as abstract in
    // kAbstract and cannot stand in for the grid itself. The empty body is enough: the pop-up
    // control's row needs a grid it can hold and copy, not one that paints.
    CellGrid() : USubRectView(2, 4, 10, 10, 0) {}
    void drawCell(int32_t, bool) override {}
};

// A host window with the plug-in's frame, an engine sampler and an editor
// on it, for the classes that need them. The rows reach the helpers through
// a reference.
class ClassRecordsTest : public plugviewtest::FrameWindowTest
{
public:
    using FrameWindowTest::host;

    // The engine is created in the constructor, so it exists as soon as the fixture does. Rows may
    // therefore ask for getProgramPatch(0) or hand the sampler to an editor without a set-up step
    // of their own.
    class Sampler : public samplertest::EngineSampler
    {
    public:
        Sampler() { createEngine(); }
    };

    // Undoes what document() and editor() made on demand. Both pointers are still null when no row
    // asked for them, so each part is skipped on its own. The sampler is a member and is destroyed
    // with the fixture, after this method has run, so it is still there while the editor is taken
    // apart.
    void TearDown() override
    {
        if (shownDocument)
            shownDocument->dispose();
        if (mainEditor)
        {
            // The sampler outlives the editor, so its pointer is cleared first. Left in place, it
            // would point to a released editor during the rest of the tear-down and in the
            // sampler's own destructor.
            sampler.editorInterface = nullptr;
            // This has to come before the release: the fixture's reference may be the last one,
            // and after it is given back the editor may not be touched any more.
            mainEditor->clearViewReferences();
            mainEditor->release();
        }
        // The base class goes last because the frame and its views belong to it, while the
        // document and the editor were made later, on top of that set-up. Objects are taken down
        // in the reverse order of their making.
        FrameWindowTest::TearDown();
    }

    // A view of the frame that lives as long as the case.
    UView* view()
    {
        // Each call makes another view, so two calls never answer the same one. A row that needs
        // the same view twice, for example as the key of an event handler, has to keep the pointer
        // in a local.
        auto* made = new UView(FTypes::Rect(0, 0, 50, 50));
        frame->addChild(made);
        // The answer is a borrowed pointer. The frame has the view as its child, so a row passes
        // it on and releases nothing. This is the difference from handedView(), whose view has no
        // parent and whose reference is passed on with it.
        return made;
    }
    // A view whose one reference goes to the object built on it.
    UView* handedView() { return new UView(FTypes::Rect(0, 0, 50, 50)); }
    // adopt() takes over the reference that the new object starts with, so the answered CmRef is
    // the only holder. In a row that writes t.value().get(), the temporary lives until the end of
    // the full expression, that is, until the control is constructed. After that the value exists
    // only as long as the control holds a reference of its own.
    CmRef<UIntValue> value() { return CmRef<UIntValue>::adopt(new UIntValue(0, 10)); }
    // A shown document window that lives as long as the case.
    UDocWindow* document()
    {
        // One window serves the whole case: a second call answers the first window again. This
        // keeps TearDown simple, as there is at most one document to dispose of.
        if (!shownDocument)
        {
            shownDocument = new UDocWindow(FTypes::Rect(100, 100, 300, 200), 0, "Document");
            // The window is shown before it is handed out, since the row for UHIView goes on to
            // its native root view and looks up the handler that belongs to it.
            shownDocument->show();
        }
        return shownDocument;
    }
    // The same pattern as value(): a single reference, held by the temporary. A test that wants to
    // compare the bitmap or count its references afterwards must keep the CmRef in a local, as the
    // tool button's check does with its strip.
    CmRef<UBitmap> bitmap() { return CmRef<UBitmap>::adopt(new UDIBitmap(UPoint(16, 16), 32)); }
    VexoraEditor* editor()
    {
        // The editor is built at the first request only, so that the many rows without a need for
        // it do not pay for one. Later requests within the case answer the same editor, and the
        // rows for the editor pages then share it.
        if (!mainEditor)
        {
            mainEditor = new VexoraEditor(&sampler);
            // The sampler learns of the editor right after its construction, so both ends know
            // each other when a page is built on the editor. TearDown clears this pointer again
            // before it releases the editor.
            sampler.editorInterface = mainEditor;
        }
        return mainEditor;
    }

    // Declared ahead of the other members, so it is destroyed after them. The editor, the key
    // zones view and the parameter rows are given its address, which stays the same for the whole
    // case.
    Sampler sampler;
    // Null until editor() is called. It holds the reference the editor was created with, and
    // TearDown gives that reference back.
    VexoraEditor* mainEditor = nullptr;
    // The archive pages' controllers outlive the views bound to them.
    ArchiveListControllers archiveControllers;
    // Null until document() is called, and null is how TearDown knows that there is no window to
    // dispose of.
    UDocWindow* shownDocument = nullptr;
    // The row for UDrawContext passes this device on. It is a member and not a local of that row,
    // because the context is returned from the row and used afterwards, when the row's locals are
    // gone.
    RecordingDrawDevice measuring;
    // What a pop-up selector answers into.
    int32_t row = 0;
    // The pop-up selector window is given the addresses of row, column and chosen. They are
    // members for the same reason as the device above: the window outlives the row that built it,
    // and addresses of locals would dangle as soon as the row returned.
    int32_t column = 0;
    bool chosen = false;
};

// The built rows: a class without a create function, made as the program
// makes it (with the fixture's window, sampler and editor where it needs
// them).
using T = ClassRecordsTest;
// The key is the name in the class record, and the builder gets the fixture it runs on. A new
// object is wrapped in Built, one that belongs to somebody else in Built::existing, and
// Built::notBuilt answers for a class that the row knows but makes no instance of. Helpers created
// only for the object are passed to keeping(), which can be chained, so that they stay with it
// after the row has returned.
const std::map<std::string, std::function<Built(T&)>> kBuilders = {
    // ----- appframework ---------------------------------------------------------------------
    {"GApplication", [](T&) { return Built::notBuilt(); }},
    {"GCommandEditorView",
     [](T&) { return Built(new GCommandEditorView(FTypes::Rect(0, 0, 300, 200), GCommandManager::instance())); }},
    {"GDirectManipulator", [](T& t) { return Built(new GDirectManipulator(t.view(), FTypes::Point(1, 1), 0)); }},
    {"GLineManipulator", [](T& t) { return Built(new GLineManipulator(t.view(), FTypes::Point(1, 1))); }},
    {"GMacroCommandView",
     [](T&)
     {
         // The macro view works on a command editor view, so the row makes that one first, of the
         // same size and over the program's one command manager.
         auto* editorView = new GCommandEditorView(FTypes::Rect(0, 0, 300, 200), GCommandManager::instance());
         // The command editor view is a helper here and not the object under test. It travels
         // along in keeping(), because nothing else in this row answers for it once the local
         // pointer is gone.
         return Built(new GMacroCommandView(FTypes::Rect(0, 0, 300, 200), editorView)).keeping(editorView);
     }},
    {"GManipulator", [](T&) { return Built(new GManipulator); }},
    {"GMaxUndoValue", [](T&) { return Built(new GMaxUndoValue); }},
    {"GNullManipulator", [](T&) { return Built(new GNullManipulator(true)); }},
    {"GOpenDocumentOptions", [](T&) { return Built(new GOpenDocumentOptions); }},
    {"GPrefLink", [](T&) { return Built(new GPrefLink("Name", "Link")); }},
    {"GSelectManipulator", [](T& t) { return Built(new GSelectManipulator(t.view(), FTypes::Point(1, 1), nullptr)); }},
    {"GSizeManipulator",
     [](T& t)
     {
         return Built(new GSizeManipulator(t.view(), FTypes::Point(1, 1), 0, FTypes::Rect(0, 0, 10, 10),
                                           FTypes::Rect(0, 0, 50, 50), nullptr));
     }},
    {"GStringFeedbackManipHook", [](T&) { return Built(new GStringFeedbackManipHook(nullptr, false)); }},
    {"GToolPopup", [](T&) { return Built(new GToolPopup(nullptr, false)); }},
    {"GWindowsBrowserDialog", [](T&) { return Built(new GWindowsBrowserDialog); }},
    {"GWindowsBrowserView", [](T&) { return Built(new GWindowsBrowserView(FTypes::Rect(0, 0, 200, 200))); }},
    {"GWindowsBrowserWindow", [](T&) { return Built(new GWindowsBrowserWindow); }},
    {"GWindowsInformer", [](T&) { return Built(new GWindowsInformer); }},
    {"UMatrixKeyView", [](T&) { return Built(new UMatrixKeyView(FTypes::Rect(0, 0, 100, 100), 0, nullptr, nullptr)); }},
    {"UsageProfile", [](T&) { return Built(new UsageProfile("kind", "name", 2)); }},
    {"UsageProfiler", [](T&) { return Built(new UsageProfiler); }},
    // ----- browser ----------------------------------------------------------------------------
    {"ArchiveInfoController", [](T&) { return Built(new ArchiveInfoController); }},
    {"AutoBrowseController", [](T&) { return Built(new AutoBrowseController); }},
    {"AutoBrowseFileFinder", [](T&) { return Built(new AutoBrowseFileFinder); }},
    {"AutoBrowseFileTypeCode", [](T&) { return Built(new AutoBrowseFileTypeCode("wav", 1)); }},
    {"BrowserNodeInfoController", [](T&) { return Built(new BrowserNodeInfoController); }},
    {"FavoritesController", [](T&) { return Built(new FavoritesController); }},
    {"FolderStack", [](T&) { return Built(new FolderStack); }},
    {"FolderStackEntry", [](T&) { return Built(new FolderStackEntry); }},
    // ----- editor and product -------------------------------------------------------------------
    {"CTrackBall", [](T&) { return Built(new CTrackBall(CRect(0, 0, 50, 50), nullptr, 0)); }},
    {"KeyZonesView", [](T& t) { return Built(new KeyZonesView(CRect(0, 0, 200, 100), nullptr, &t.sampler, 0)); }},
    {"VellorEditor", [](T& t) { return Built(new VellorEditor(&t.sampler)); }},
    {"VexoraChildWindow",
     [](T& t) { return Built(new VexoraChildWindow(t.host, FTypes::Rect(0, 0, 100, 100), nullptr, 0, "editor")); }},
    {"VexoraEditor", [](T& t) { return Built(new VexoraEditor(&t.sampler)); }},
    {"VexoraFullEditor", [](T& t) { return Built(new VexoraFullEditor(&t.sampler)); }},
    {"VlAmbienceEditor", [](T& t) { return Built(new VlAmbienceEditor(t.editor())); }},
    {"VlOptionsEditor", [](T& t) { return Built(new VlOptionsEditor(t.editor())); }},
    {"VlSoundManager", [](T& t) { return Built(new VlSoundManager(t.editor())); }},
    {"VsCurveParamProxy",
     [](T& t) { return Built(new VsCurveParamProxy(&t.sampler, 0, t.sampler.getProgramPatch(0), nullptr)); }},
    {"VsMidiControllerDef", [](T&) { return Built(new VsMidiControllerDef(nullptr, nullptr)); }},
    {"VsModControllerValue",
     [](T& t) { return Built(new VsModControllerValue(&t.sampler, 0, t.sampler.getProgramPatch(0))); }},
    {"VsUserParamValue",
     [](T& t) { return Built(new VsUserParamValue(&t.sampler, 0, t.sampler.getProgramPatch(0), 1)); }},
    {"VstAboutDialog", [](T&) { return Built(new VstAboutDialog("2.0", "", nullptr)); }},
    {"VstSamplerParameter", [](T& t) { return Built(new VstSamplerParameter(&t.sampler, 1)); }},
    {"CPresetController",
     [](T&) { return Built(new CPresetController(PresetTable::instance(), 0, nullptr, 0)); }},
    // ----- io ---------------------------------------------------------------------------------
    {"FFileArchiveSubStream", [](T&) { return Built::notBuilt(); }},
    {"FListenerEntry", [](T&) { return Built(new FListenerEntry); }},
    {"FNFileSystemMonitor", [](T&) { return Built(new FNFileSystemMonitor); }},
    {"FileSystemChange", [](T&) { return Built(new FileSystemChange); }},
    // ----- plug-in adapter and shell --------------------------------------------------------------
    {"CBitmap", [](T& t) { return Built(new CBitmap(t.bitmap().get())); }},
    {"CFrame", [](T&) { return Built(new CFrame(CRect(0, 0, 100, 100))); }},
    {"COffscreenContext", [](T&) { return Built(new COffscreenContext(nullptr, 10, 10, CRgbaColor())); }},
    {"CView", [](T&) { return Built(new CView(CRect(0, 0, 100, 100))); }},
    {"PanelItem", [](T&) { return Built(new PanelItem("panel", nullptr, 0, nullptr)); }},
    {"UInvisibleView", [](T&) { return Built(new UInvisibleView(FTypes::Rect(0, 0, 10, 10))); }},
    {"UPluginApplication", [](T&) { return Built::notBuilt(); }},
    {"VSTAudioEffect", [](T&) { return Built::notBuilt(); }},
    {"VSTParameterProxy", [](T&) { return Built(new VSTParameterProxy(nullptr, 0)); }},
    {"VSTPluginApplication", [](T&) { return Built::notBuilt(); }},
    {"VSTPluginEditor", [](T& t) { return Built(new VSTPluginEditor(&t.sampler)); }},
    {"VstArchiveStream", [](T&) { return Built::notBuilt(); }},
    {"VstPanelController", [](T&) { return Built(new VstPanelController); }},
    // ----- gui: windows and dialogs ---------------------------------------------------------------
    {"UAboutDialog", [](T&) { return Built(new UAboutDialog(false, "About", static_cast<UBitmap*>(nullptr), false)); }},
    {"UAddedWindow",
     [](T& t)
     {
         // The rows for UStandardDialog and UHostPlugView only pass their view on. This one also
         // names the content in keeping(), so the view is held beside the window for as long as
         // the window is checked.
         UView* content = t.handedView();
         return Built(new UAddedWindow(content)).keeping(content);
     }},
    {"UChildWindow", [](T& t) { return Built(new UChildWindow(t.host, FTypes::Rect(0, 0, 100, 100), 0, "child")); }},
    {"UColorSelectorDialog",
     [](T&)
     {
         // The selector is created with no colours or settings from the row: the dialog needs one
         // to exist, and what is selected plays no part in a copy test.
         auto* selector = new UColorSelector;
         return Built(new UColorSelectorDialog(FTypes::Rect(0, 0, 200, 200), selector)).keeping(selector);
     }},
    {"UColorThemePanel", [](T&) { return Built(new UColorThemePanel); }},
    {"UCommonDialog", [](T&) { return Built(new UCommonDialog(FTypes::Rect(0, 0, 200, 100), "Question", 0)); }},
    {"UDesktop", [](T&) { return Built::existing(UDesktop::get()); }},
    {"UDialog", [](T&) { return Built(new UDialog(FTypes::Rect(0, 0, 200, 100), 0, "Dialog")); }},
    {"UDocWindow", [](T&) { return Built(new UDocWindow(FTypes::Rect(0, 0, 200, 100), 0, "Document")); }},
    {"UGraphicSettingsDialog",
     [](T&) { return Built(new UGraphicSettingsDialog(FTypes::Rect(0, 0, 200, 100), "Options")); }},
    {"UModalDialog", [](T&) { return Built(new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "Modal")); }},
    {"UMultiStepProgressDialog", [](T&) { return Built(new UMultiStepProgressDialog("Steps", nullptr, 0)); }},
    {"UNewLayoutDialog",
     [](T&)
     {
         // A named but otherwise untouched layout. The dialog edits a layout that its caller
         // supplies, so the row supplies one and keeps it beside the dialog.
         auto* layout = new UWindowLayout("Layout");
         return Built(new UNewLayoutDialog(layout, "New Layout")).keeping(layout);
     }},
    {"UOrganizePresetsDialog",
     [](T&)
     {
         // The list has a name and no presets added to it, so the dialog is also built over an
         // empty list.
         auto* list = new FPresetList("Presets");
         return Built(new UOrganizePresetsDialog(list, "Organize")).keeping(list);
     }},
    {"UPanel", [](T&) { return Built(new UPanel(FTypes::Rect(0, 0, 200, 100), 0, "Panel")); }},
    {"UPopupSelectorWindow",
     [](T& t)
     {
         // The colour set view is the pop-up's selector and its content.
         auto* set = new UColorSet;
         // The set is made before the view because the view takes it as an argument. Both are
         // helpers of the pop-up window, which is why two keeping() calls follow, one for the view
         // and one for the set.
         auto* selector = new UColorSetView(10, 10, set, UColor(), false);
         // The selector goes in twice, once as the selector and once as the content. The last
         // three arguments are addresses of the fixture's members, which the window may use for as
         // long as the case runs.
         return Built(new UPopupSelectorWindow(selector, 0, selector, FTypes::Rect(0, 0, 50, 50), &t.row,
                                               &t.column, &t.chosen))
             .keeping(selector)
             .keeping(set);
     }},
    {"UPopupSlider", [](T& t) { return Built(new UPopupSlider(t.value().get(), 0)); }},
    {"UPopupWindow", [](T&) { return Built(new UPopupWindow(FTypes::Rect(0, 0, 50, 50), 0, "Popup")); }},
    {"UProgressDialog", [](T&) { return Built(new UProgressDialog("Progress", nullptr, 0)); }},
    {"UStandardDialog",
     [](T& t) { return Built(new UStandardDialog(t.handedView(), 0, false, "Standard", nullptr, nullptr)); }},
    {"UTextEditorDialog", [](T&) { return Built(new UTextEditorDialog(FTypes::Rect(0, 0, 200, 100), "Text", 0)); }},
    {"UTextEditorPanel",
     [](T&)
     {
         // The panel is given an empty buffer explicitly. Holding it here as well means that the
         // panel and its copy can both go without the row having to know which of them releases
         // the text last.
         auto* buffer = new UTextEditorBuffer;
         return Built(new UTextEditorPanel(FTypes::Rect(0, 0, 200, 100), "Text", buffer, 0, nullptr)).keeping(buffer);
     }},
    {"UTextEditorWindow",
     [](T&)
     {
         auto* buffer = new UTextEditorBuffer;
         return Built(new UTextEditorWindow(FTypes::Rect(0, 0, 200, 100), "Text", buffer, 0, nullptr))
             .keeping(buffer);
     }},
    {"UTransparentWindow", [](T&) { return Built(new UTransparentWindow(FTypes::Rect(0, 0, 50, 50), 0, false)); }},
    {"UWindowPlane", [](T&) { return Built(new UWindowPlane); }},
    // ----- gui: views and controls ------------------------------------------------------------------
    {"UAnimatedKnob", [](T&) { return Built(new UAnimatedKnob); }},
    {"UBaseView", [](T&) { return Built(new UBaseView); }},
    {"UBitmapJoyPad", [](T&) { return Built(new UBitmapJoyPad); }},
    {"UBitmapKnob", [](T&) { return Built(new UBitmapKnob); }},
    {"UBitmapScrollBar",
     [](T& t)
     {
         // The collection stays empty: no bitmap is added, so the scroll bar has to be constructed
         // and copied without any pictures. The value comes from a temporary, while the
         // collection, a plain pointer, needs the keeping().
         auto* collection = new UBitmapCollection;
         return Built(new UBitmapScrollBar(FTypes::Rect(0, 0, 15, 100), collection, 0, t.value().get(), false, 0, 0))
             .keeping(collection);
     }},
    {"UBitmapSlider", [](T&) { return Built(new UBitmapSlider); }},
    {"UCheckBox", [](T& t) { return Built(new UCheckBox(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Check")); }},
    {"UCheckBoxBase",
     [](T& t) { return Built(new UCheckBoxBase(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Check")); }},
    {"UColorSetPopup",
     [](T& t)
     {
         auto* set = new UColorSet;
         return Built(new UColorSetPopup(set, FTypes::Rect(0, 0, 100, 20), 0, t.value().get())).keeping(set);
     }},
    {"UColorSetView",
     [](T&)
     {
         // The same view class serves as a helper in the pop-up selector's row. Here it is the
         // object under test itself, so only the colour set is left to keep.
         auto* set = new UColorSet;
         return Built(new UColorSetView(10, 10, set, UColor(), false)).keeping(set);
     }},
    {"UColorThemeView",
     [](T&)
     {
         auto* theme = new UColorTheme("Theme");
         return Built(new UColorThemeView(FTypes::Rect(0, 0, 200, 100), theme)).keeping(theme);
     }},
    {"UComboBox",
     [](T&) { return Built(new UComboBox(FTypes::Rect(0, 0, 100, 20), 0, nullptr, nullptr, "Combo", 0)); }},
    {"UCrossHairView", [](T&) { return Built(new UCrossHairView(FTypes::Rect(0, 0, 100, 100))); }},
    {"UCursorView",
     [](T&)
     {
         // The cursor is made without any data. The view is given it by pointer, so the cursor has
         // to exist for as long as the view is in use, and keeping() sees to that.
         auto* cursor = new UCursor;
         return Built(new UCursorView(FTypes::Rect(0, 0, 10, 10), "Cursor", cursor)).keeping(cursor);
     }},
    {"UCustomCheckBox",
     [](T& t) { return Built(new UCustomCheckBox(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Check")); }},
    {"UCustomGroupView", [](T&) { return Built(new UCustomGroupView(nullptr, false)); }},
    {"UCustomImage",
     [](T& t) { return Built(new UCustomImage(FTypes::Rect(0, 0, 40, 30), t.bitmap().get(), 0, nullptr)); }},
    {"UCustomRadioButton",
     [](T& t) { return Built(new UCustomRadioButton(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Radio")); }},
    {"UCustomView",
     [](T&)
     {
         // There is no keeping() for the settings, unlike for the helpers of the neighbouring
         // rows. From here on the row has no claim on them: the pointer is passed to the view and
         // not used again.
         auto* settings = new UCustomViewSettings("View", "Title");
         return Built(new UCustomView(settings, nullptr, FTypes::Rect(0, 0, 100, 100)));
     }},
    {"UExtCustomView",
     [](T&)
     {
         // Passed on in the same way as the settings of UCustomView: the layouts go to the view
         // and the row does not keep them.
         auto* layouts = new UCustomViewLayouts("Layouts");
         return Built(new UExtCustomView(layouts, nullptr, FTypes::Rect(0, 0, 100, 100)));
     }},
    {"UGraphicsView", [](T&) { return Built(new UGraphicsView(FTypes::Rect(0, 0, 100, 100), "Graphics", nullptr)); }},
    {"UHelpButton", [](T&) { return Built(new UHelpButton(FTypes::Rect(0, 0, 80, 20), 0, "Help", "topic")); }},
    {"UHelpSwitch", [](T&) { return Built(new UHelpSwitch(FTypes::Rect(0, 0, 80, 20), "Help", "topic", nullptr)); }},
    {"UHostView", [](T&) { return Built(new UHostView); }},
    {"UImagePreview", [](T&) { return Built(new UImagePreview(FTypes::Rect(0, 0, 100, 100))); }},
    {"UJoyPad", [](T&) { return Built(new UJoyPad); }},
    {"UKnob", [](T&) { return Built(new UKnob); }},
    {"UListBox", [](T& t) { return Built(new UListBox(FTypes::Rect(0, 0, 100, 100), 0, "List", t.value().get())); }},
    {"UMatrixClient",
     [](T&)
     {
         // A matrix client is not constructed by itself in this row. It is the part of a matrix
         // view that the table makes, so the table is built first and asked for its client.
         auto* table = new UMatrixView(FTypes::Rect(0, 0, 100, 100), 0, nullptr, nullptr);
         UMatrixClient* client = table->getMatrixClient();
         // The table owns the client, so the pointer from getMatrixClient() is borrowed.
         // Built(client), however, stands for a reference that is given back after the check. The
         // extra reference pays for that; without it the table's own reference would be used up,
         // and the table would later release a client that is already gone.
         client->addRef();
         // The client is the object under test and the table is kept beside it, so the client's
         // surroundings are still there when it is copied.
         return Built(client).keeping(table);
     }},
    {"UMatrixView", [](T&) { return Built(new UMatrixView(FTypes::Rect(0, 0, 100, 100), 0, nullptr, nullptr)); }},
    {"UPathSelectorView",
     [](T&) { return Built(new UPathSelectorView(FTypes::Rect(0, 0, 200, 20), 0, nullptr, "Path", "Choose", nullptr)); }},
    {"UPlugView", [](T&) { return Built(new UPlugView(FTypes::Rect(0, 0, 100, 100), "Plug", nullptr)); }},
    {"UPopupWindowControl",
     [](T& t)
     {
         // CellGrid from this test is used because the control needs a concrete grid. The grid is
         // passed on and not kept, so the control is the one left with it.
         auto* grid = new CellGrid;
         return Built(new UPopupWindowControl(FTypes::Rect(0, 0, 100, 20), "Grid", grid, t.value().get()));
     }},
    {"UPresetView", [](T&) { return Built(new UPresetView(FTypes::Point(0, 0), nullptr, false)); }},
    {"URadioButton",
     [](T& t) { return Built(new URadioButton(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Radio")); }},
    {"URadioGroup", [](T& t) { return Built(new URadioGroup(FTypes::Rect(0, 0, 100, 60), "Group", t.value().get(), 0)); }},
    {"URadioGroupControl", [](T& t) { return Built(new URadioGroupControl(t.value().get())); }},
    {"URationalValueBox",
     [](T&) { return Built(new URationalValueBox(FTypes::Rect(0, 0, 100, 20), 0, "Rational", nullptr)); }},
    {"URibbonSlider", [](T&) { return Built(new URibbonSlider); }},
    {"UScrollDisplay",
     [](T& t)
     {
         return Built(new UScrollDisplay(FTypes::Rect(0, 0, 100, 20), t.value().get(), 0, nullptr, nullptr, "Scroll"));
     }},
    {"USegmentedValueBox",
     [](T& t) { return Built(new USegmentedValueBox(FTypes::Rect(0, 0, 100, 20), 0, "Segments", t.value().get())); }},
    {"USelectAllNoneView",
     [](T&)
     {
         // The view acts on a table, so it is built over an empty matrix view, which is kept until
         // the check is over.
         auto* table = new UMatrixView(FTypes::Rect(0, 0, 100, 100), 0, nullptr, nullptr);
         return Built(new USelectAllNoneView(table)).keeping(table);
     }},
    {"USeparatorView", [](T&) { return Built(new USeparatorView); }},
    {"USizeHandle", [](T&) { return Built(new USizeHandle(FTypes::Rect(0, 0, 10, 10), 1, 1)); }},
    {"USlider", [](T&) { return Built(new USlider); }},
    {"UStringList", [](T&) { return Built(new UStringList(FTypes::Rect(0, 0, 100, 100), 0, 0, "Strings")); }},
    {"UStringListWithTranslation",
     [](T&) { return Built(new UStringListWithTranslation(FTypes::Rect(0, 0, 100, 100), 0, "Strings")); }},
    {"UTextEditorView", [](T&) { return Built(new UTextEditorView(FTypes::Rect(0, 0, 100, 100), 0)); }},
    {"UTextStreamViewer", [](T&) { return Built(new UTextStreamViewer(FTypes::Rect(0, 0, 100, 100), nullptr)); }},
    {"UValueBox", [](T& t) { return Built(new UValueBox(FTypes::Rect(0, 0, 100, 20), 0, t.value().get(), "Box", 0)); }},
    {"UVolumeSlider", [](T&) { return Built(new UVolumeSlider); }},
    // ----- gui: bitmaps, drawing, fonts and animation ---------------------------------------------
    {"UAnimatedBitmap", [](T& t) { return Built(new UAnimatedBitmap(t.bitmap().get())); }},
    {"UAnimation", [](T&) { return Built(new UAnimation(nullptr, 100)); }},
    {"UBitmapFontBT", [](T& t) { return Built(new UBitmapFontBT(t.bitmap().get(), "AB", 2, 0)); }},
    {"UBitmapFontLR", [](T& t) { return Built(new UBitmapFontLR(t.bitmap().get(), "AB", 2, 0)); }},
    {"UBitmapResource", [](T&) { return Built(new UBitmapResource(130)); }},
    {"UBitmapScrollDisplayDef", [](T&) { return Built(new UBitmapScrollDisplayDef(nullptr)); }},
    {"UBitmapSection", [](T& t) { return Built(new UBitmapSection(t.bitmap().get(), URect(0, 0, 10, 10))); }},
    {"UBlendAnimation", [](T&) { return Built(new UBlendAnimation(nullptr, nullptr)); }},
    {"UColorSpace", [](T&) { return Built(new UColorSpace); }},
    {"UColorTheme", [](T&) { return Built(new UColorTheme("Theme")); }},
    {"UColorThemeBitmap",
     [](T&)
     {
         // A plain pointer with keeping() is used here, in place of the fixture's bitmap(). The
         // temporary from bitmap() would drop its reference at the end of the statement, whereas
         // this source stays for the whole check.
         auto* source = new UDIBitmap(UPoint(4, 4), 32);
         return Built(new UColorThemeBitmap(source, "Item")).keeping(source);
     }},
    {"UColorThemeItem", [](T&) { return Built(new UColorThemeItem("Item")); }},
    {"UColorThemeManager", [](T&) { return Built(new UColorThemeManager); }},
    {"UCursor", [](T&) { return Built(new UCursor); }},
    {"UDelegatedBitmap", [](T& t) { return Built(new UDelegatedBitmap(t.bitmap().get())); }},
    {"UDrawContext", [](T& t) { return Built(new UDrawContext(t.measuring)); }},
    {"UDrawPort", [](T& t) { return Built(new UDrawPort(t.view())); }},
    {"UDynamicBitmap", [](T& t) { return Built(new UDynamicBitmap(t.bitmap().get(), 0, URect(1, 1, 2, 2))); }},
    {"UFilmStrip", [](T& t) { return Built(new UFilmStrip(t.bitmap().get(), 1, true, 0, 0)); }},
    {"UFilmStripAnimation", [](T&) { return Built(new UFilmStripAnimation(nullptr, nullptr)); }},
    {"UFontTable", [](T&) { return Built::existing(UFontTable::instance()); }},
    {"UIconBitmap", [](T&) { return Built(UIconBitmap::UIconBitmapFromType(0)); }},
    {"UIconDict", [](T&) { return Built(new UIconDict); }},
    {"UIconEntry", [](T&) { return Built(new UIconEntry(new CmString("key"))); }},
    {"UOffscreen", [](T&) { return Built(new UOffscreen); }},
    {"UOverlayDrawing", [](T&) { return Built(new UOverlayDrawing); }},
    {"UPhysicalDrawDevice", [](T&) { return Built(new UPhysicalDrawDevice); }},
    {"URotateAnimation", [](T&) { return Built(new URotateAnimation(nullptr, nullptr)); }},
    {"URubberBand", [](T&) { return Built(new URubberBand(FTypes::Rect(0, 0, 10, 10), FTypes::Point(1, 1), 0)); }},
    {"UScaledBitmap", [](T& t) { return Built(new UScaledBitmap(t.bitmap().get(), FTypes::Point(8, 8))); }},
    {"UScreen", [](T& t) { return Built(new UScreen(t.view())); }},
    {"USprite", [](T&) { return Built(new USprite); }},
    {"UTextLayout", [](T&) { return Built::notBuilt(); }},
    {"TransWindowConnection", [](T&) { return Built(new TransWindowConnection(nullptr, nullptr)); }},
    // ----- gui: controllers, menus, values and the rest --------------------------------------------
    {"UApplication", [](T&) { return Built::notBuilt(); }},
    {"UColumnsController",
     [](T&)
     {
         // The controller works on a column list that its caller owns. The list has no columns
         // added, so a copy is also tried over an empty one.
         auto* columns = new UColumnList;
         return Built(new UColumnsController(columns, false)).keeping(columns);
     }},
    {"UColumnsDef", [](T&) { return Built(new UColumnsDef(nullptr)); }},
    {"UContextMenu", [](T&) { return Built(new UContextMenu("Menu", nullptr)); }},
    {"UController", [](T&) { return Built::notBuilt(); }},
    {"UDialogController", [](T&) { return Built(new UDialogController); }},
    {"UFloatingItemController", [](T&) { return Built(new UFloatingItemController(nullptr)); }},
    {"UFloatingWindowController", [](T&) { return Built(new UFloatingWindowController); }},
    {"UGuiDescription", [](T&) { return Built(new UGuiDescription); }},
    {"GHTMLBrowser", [](T&) { return Built(new GHTMLBrowser); }},
    {"UHIView", [](T& t) { return Built::existing(UHIView::fromNativeView(t.document()->getRootView())); }},
    {"UHostMenuBar", [](T&) { return Built(new UHostMenuBar); }},
    {"UHostPlugView", [](T& t) { return Built(new UHostPlugView(t.handedView())); }},
    {"UPathController", [](T&) { return Built(new UPathController(true)); }},
    {"UPathListController", [](T&) { return Built(new UPathListController); }},
    {"UPlugTarget", [](T&) { return Built(new UPlugTarget); }},
    {"UPlugWindowFactory", [](T&) { return Built(new UPlugWindowFactory); }},
    {"UTextEditController", [](T&) { return Built(new UTextEditController(nullptr)); }},
    {"UTextFindConroller",
     [](T&)
     {
         // The controller searches in a buffer it is given. The copy test further down uses the
         // same class and the same title, but holds its buffer in a CmRef so that it can count the
         // references at the end.
         auto* buffer = new UTextEditorBuffer;
         return Built(new UTextFindConroller(buffer, "Find Test")).keeping(buffer);
     }},
    {"UTimer", [](T& t) { return Built(UTimer::create(t.view(), 1, 1000)); }},
    {"UToolTipCollection", [](T&) { return Built::existing(&UToolTipCollection::get()); }},
    {"UToolTipDisplay", [](T&) { return Built(new UToolTipDisplay); }},
    {"UWindowController", [](T&) { return Built(new UWindowController); }},
    {"UWindowManagerDef", [](T&) { return Built(new UWindowManagerDef(false)); }},
};

}  // namespace

// The test itself only gathers the tables of this file into one set of rules. checkClassRecords
// goes through the registered classes and calls back into the build function when it wants an
// object from a row. A class that cannot be made, is not to be copied or copies as its base passes
// only because a table names it, so an exception is added there and not in the test body.
TEST_F(ClassRecordsTest, EveryClassIsMadeByNameOrBuiltAndClonesToItsOwnClassOrAViewToNothing)
{
    // The rules are filled in completely before they are passed on, since the check reads the
    // tables and calls the builder during the one call below.
    orvtest::ClassRecordRules rules;
    rules.abstractNames = kAbstract;
    rules.noCopy = kNoCopy;
    rules.oldNames = kOldNames;
    rules.copiedAsBase = kCopiedAsBase;
    // The lambda captures the fixture, so the rules may be used only while this test runs. That
    // holds here, because they are a local of the test body.
    rules.build = [this](const std::string& name) -> std::optional<Built>
    {
        const auto row = kBuilders.find(name);
        // No row and a row that answers notBuilt are different answers. The empty optional says
        // that the table does not know the name at all, which is how a newly added class without a
        // row can be told from one that is left unbuilt on purpose.
        if (row == kBuilders.end())
            return std::nullopt;
        // The row gets this very fixture, so everything the rows make through view(), editor() or
        // document() gathers in one case and is cleaned up once, in TearDown.
        return row->second(*this);
    };
    // The count guards against a check that passes because it saw almost nothing, for instance
    // when classes are not registered in the test program. It is a lower bound and no exact
    // number, so a new class does not break it: 601 passes, 600 fails.
    EXPECT_GT(orvtest::checkClassRecords(rules).size(), 600u);
}

// What a copy keeps and which references it takes of its own: the rows
// whose classes used to lose a field or share a reference.
TEST_F(ClassRecordsTest, CopiesKeepTheirClassesFieldsAndHoldTheirOwnReferences)
{
    // Each row is a description and a check. The checks follow one pattern: build an object over
    // something shared, clone it, compare the fields, release the first object, then the copy, and
    // finally count the references of the shared thing. Releasing the first object before the copy
    // matters, because a copy that merely borrowed a reference would then be left with too few.
    const std::pair<const char*, std::function<void(ClassRecordsTest&)>> rows[] = {
        {"UValueBox: font, brush and own attributes, the same value",
         [](T& t)
         {
             // The value is held in a local, unlike in the builder rows, so that its identity and
             // its reference count can still be read after both boxes are gone.
             CmRef<UIntValue> value = t.value();
             auto* box = new UValueBox(FTypes::Rect(0, 0, 100, 20), 0, value.get(), "Box", 0);
             UFont font;
             font.setSize(17);
             // Setting a font and a brush marks both as the box's own. The copy must therefore
             // show exactly the two bits kOwnFont and kOwnBrush: a missing bit means a lost
             // attribute, an additional one means that something inherited was turned into an own
             // one.
             box->setFont(font);
             box->setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x102030)));
             // The cast serves as a check of the kind too: a null clone or one of another kind
             // ends in the assertion below, before anything is read through the pointer.
             auto* copy = cmCast<UValueBox>(box->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getOwnAttributes(), UTextDisplay::kOwnFont | UTextDisplay::kOwnBrush);
             EXPECT_EQ(copy->getTextFont()->getSize(), 17);
             EXPECT_TRUE(copy->getBackground()->getColor().equals(UColor::UColorFromRGB24(0x102030)));
             // Compared by address: both boxes have to show the same value object. A duplicate
             // with an equal number would no longer follow changes made through the first box.
             EXPECT_EQ(copy->getValue(), value.get());
             box->decrementRefCount();
             copy->decrementRefCount();
             // Only the local CmRef is left, so the count has to be 1. A higher count means that
             // the box or its copy did not give back what it took, a lower one that a reference
             // was released twice.
             EXPECT_EQ(value->getRefCount(), 1);
         }},
        {"GToolButton: strip, style, action, tool tip, frame and its own tool reference",
         [](T& t)
         {
             auto tool = CmRef<GTool>::adopt(new GTool);
             CmRef<UBitmap> strip = t.bitmap();
             // The rectangle starts at 3, 4 and not at the origin, and its four edges all differ.
             // A copy that is moved to 0, 0, or that mixes up two edges, fails one of the
             // comparisons below even though the size of 30 by 30 would be the same.
             auto* button = new GToolButton(FTypes::Rect(3, 4, 33, 34), strip.get(), tool.get(), 0x10, "Tool");
             // The action, like the tool tip, is set after construction. A copy that only repeats
             // the constructor's arguments would miss both. The second string is the one that
             // getName() answers below.
             button->setAction("Tool", "Select");
             button->setTooltip("Tip");
             auto* copy = cmCast<GToolButton>(button->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getBitmap(), strip.get());
             EXPECT_EQ(copy->getStyle(), button->getStyle());
             // The action is checked for null first, as the next expectation reads through it.
             ASSERT_NE(copy->getAction(), nullptr);
             EXPECT_STREQ(copy->getAction()->getName().text(), "Select");
             EXPECT_STREQ(copy->getTooltipText().text(), "Tip");
             EXPECT_EQ(copy->getRect().left, button->getRect().left);
             EXPECT_EQ(copy->getRect().top, button->getRect().top);
             EXPECT_EQ(copy->getRect().right, button->getRect().right);
             EXPECT_EQ(copy->getRect().bottom, button->getRect().bottom);
             // The tool is shared by address, and the count after both releases shows that each
             // button held it by a reference of its own.
             EXPECT_EQ(copy->getTool(), tool.get());
             button->decrementRefCount();
             copy->decrementRefCount();
             EXPECT_EQ(tool->getRefCount(), 1);
         }},
        {"UTextEditController: the document and the viewer, values answering to the copy",
         [](T&)
         {
             auto document = CmRef<FMemoryStream>::adopt(new FMemoryStream);
             // The controller gets a document from outside, and the local CmRef keeps the document
             // alive beyond the controller and its copy, so that the count at the end can be read.
             auto* controller = new UTextEditController(document.get());
             FViewNode node;
             // The controller makes its views by name. This one yields the scroller and, as a side
             // effect, sets the controller's viewer, which is what the copy is meant to take over.
             // The two assertions after createView() make sure that both exist.
             node.setName("editView");
             node.setPosition(0, 0, 100, 100);
             // The test receives the scroller with its reference and has to release it. It does so
             // further down, at a moment chosen to come after the controller's release and before
             // the copy's.
             UView* scroller = controller->createView(&node, nullptr);
             ASSERT_NE(scroller, nullptr);
             ASSERT_NE(controller->getViewer(), nullptr);
             auto* copy = cmCast<UTextEditController>(controller->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getDocument(), document.get());
             // The viewer is shared and not made anew, as it belongs to the window that shows it.
             // This is why the copy has to hear about its end, which the steps below try out.
             EXPECT_EQ(copy->getViewer(), controller->getViewer());
             // The two expectations belong together. The copy needs a value object of its own, and
             // that object has to report to the copy. A shared value, or one that still names the
             // first controller, would send the user's action to a controller that may already be
             // gone.
             EXPECT_EQ(copy->getValue("openFile")->getController(), copy);
             EXPECT_NE(copy->getValue("openFile"), controller->getValue("openFile"));
             // The first controller goes while the viewer still exists. From here on the copy
             // alone has to follow what happens to the viewer.
             controller->decrementRefCount();
             // The viewer goes with its window: the copy forgets it and a new
             // document reaches no freed viewer.
             scroller->release();
             EXPECT_EQ(copy->getViewer(), nullptr);
             // The same document is set once more, now with no viewer to show it. The count of 1
             // at the end then also proves that replacing a document by itself neither loses nor
             // adds a reference.
             copy->setDocument(document.get());
             copy->decrementRefCount();
             EXPECT_EQ(document->getRefCount(), 1);
         }},
        {"UTextFindConroller: the target, values answering to the copy",
         [](T&)
         {
             // The buffer is the search target and is held here from the outside, so that the last
             // count can tell whether the finder and its copy gave their references back.
             auto buffer = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
             auto* finder = new UTextFindConroller(buffer.get(), "Find Test");
             auto* copy = cmCast<UTextFindConroller>(finder->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getTarget(), buffer.get());
             // As with the text edit controller, the value must answer to the copy. Otherwise text
             // typed for the copy would arrive at the finder that is released next.
             EXPECT_EQ(copy->getValue("findText")->getController(), copy);
             finder->decrementRefCount();
             copy->decrementRefCount();
             EXPECT_EQ(buffer->getRefCount(), 1);
         }},
        {"UPathController: the path, values answering to the copy",
         [](T&)
         {
             // The path is made as a file, and isFolder() has to answer false for the copy as
             // well. The row in the builder table makes its controller with a flag instead of a
             // path, so this check is the one that covers a path supplied from outside.
             auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
             auto* paths = new UPathController(path.get());
             auto* copy = cmCast<UPathController>(paths->clone());
             ASSERT_NE(copy, nullptr);
             // The controllers share the one path object, so a path chosen through either of them
             // is seen by both.
             EXPECT_EQ(copy->getPath(), path.get());
             EXPECT_FALSE(copy->isFolder());
             EXPECT_EQ(copy->getValue("pathString")->getController(), copy);
             paths->decrementRefCount();
             copy->decrementRefCount();
             EXPECT_EQ(path->getRefCount(), 1);
         }},
        {"UIEventCollection: the same entries, each held by the copy too",
         [](T& t)
         {
             auto* collection = new UIEventCollection;
             UView* view = t.view();
             // The handler is passed on together with the reference it was created with; the test
             // never releases it. The view is kept in a local because handlers are looked up by
             // view and event together, and another call of view() would answer a different view.
             collection->setHandler(view, UIEventCollection::kMouseDown, new UIEventHandler);
             auto* copy = cmCast<UIEventCollection>(collection->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getEntryCount(), 1);
             // The pointer is fetched while the first collection still exists and is used
             // afterwards only for comparison. If the copy did not hold the entry itself,
             // releasing the collection would take the handler with it.
             UIEventHandler* handler = collection->getHandler(view, UIEventCollection::kMouseDown);
             collection->decrementRefCount();
             // The same address is expected here, because copied collections share their entries.
             // A single entry copied by itself behaves differently: it makes its handlers anew, as
             // the row for UIEventEntry shows.
             EXPECT_EQ(copy->getHandler(view, UIEventCollection::kMouseDown), handler) << "kept by the copy";
             copy->decrementRefCount();
         }},
        {"UCheckBox: the view part (visibility, enabling, attachment)",
         [](T& t)
         {
             auto* box = new UCheckBox(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Box");
             // Attachment, visibility and enabling are all set after construction, through the
             // view part of the class. A copy made only from the rectangle, the value and the
             // title would come out without them.
             box->setAttachment(UView::kAttachRight | UView::kAttachBottom);
             box->hide();
             box->enable(false);
             auto* copy = cmCast<UCheckBox>(box->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getAttachment(), UView::kAttachRight | UView::kAttachBottom);
             EXPECT_FALSE(copy->isShown());
             EXPECT_TRUE(copy->isDisabled());
             // The comparison of the whole flag word covers what the separate questions above do
             // not ask about, such as flags that the constructor set.
             EXPECT_EQ(copy->getFlags(), box->getFlags());
             box->decrementRefCount();
             copy->decrementRefCount();
         }},
        {"Option menus, the toggle, the password display, the colour pop-up: font, brush, own attributes",
         [](T& t)
         {
             // The colour set is made outside the makers, so it lives through the whole loop and
             // is still there when the pop-up and its copy are released.
             auto colors = CmRef<UColorSet>::adopt(new UColorSet);
             const FTypes::Rect frame(0, 0, 100, 20);
             // The makers answer the common base class, so that one loop body can serve five
             // classes. They capture by reference, which works because they are called only inside
             // this function, while the rectangle, the colours and the fixture are in scope.
             const std::pair<const char*, std::function<UTextDisplay*()>> makers[] = {
                 {"UOptionMenu", [&] { return new UOptionMenu(frame, 0, t.value().get(), "Menu", 0); }},
                 {"UPresetOptionMenu", [&] { return new UPresetOptionMenu(frame, 0, t.value().get()); }},
                 {"UOptionToggle", [&] { return new UOptionToggle(frame, 0, t.value().get(), "Toggle", 0); }},
                 {"UPasswordDisplay",
                  [&] { return new UPasswordDisplay(frame, 0, static_cast<UValue*>(nullptr), "Password", 0); }},
                 {"UColorSetPopup", [&] { return new UColorSetPopup(colors.get(), frame, 0, t.value().get()); }},
             };
             for (const auto& [name, make] : makers)
             {
                 // Names the class in a failure message. An assertion that fails in this loop
                 // leaves the whole row, so the classes after the named one are not tried in that
                 // run.
                 SCOPED_TRACE(name);
                 UTextDisplay* display = make();
                 UFont font;
                 font.setSize(19);
                 display->setFont(font);
                 display->setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x405060)));
                 auto* copy = cmCast<UTextDisplay>(display->clone());
                 ASSERT_NE(copy, nullptr);
                 // The cast to UTextDisplay also accepts a copy that is only a plain text display.
                 // The comparison of the dynamic types demands the exact class, so a subclass that
                 // falls back on its base class's copy is found here.
                 EXPECT_TRUE(typeid(*copy) == typeid(*display));
                 // The bits are asked for before the size and the colour, since the values alone
                 // could be equal by inheritance. With the bits set, the font of size 19 and the
                 // brush are known to belong to the copy itself.
                 EXPECT_EQ(copy->getOwnAttributes(), UTextDisplay::kOwnFont | UTextDisplay::kOwnBrush);
                 EXPECT_EQ(copy->getTextFont()->getSize(), 19);
                 EXPECT_TRUE(copy->getBackground()->getColor().equals(UColor::UColorFromRGB24(0x405060)));
                 // The first display goes before its copy. If the two shared a font or a brush
                 // without counting, the copy's release would then reach something already freed.
                 display->decrementRefCount();
                 copy->decrementRefCount();
             }
         }},
        {"UAnimationExecutor: its own references to the animation and the bitmap",
         [](T& t)
         {
             auto animation = CmRef<UAnimation>::adopt(new UAnimation(nullptr, 100));
             CmRef<UBitmap> pixels = t.bitmap();
             // The animated bitmap is built over a plain one, and both are held in locals. Only
             // the animated one is counted below, since that is the object the executor refers to.
             auto bitmap = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(pixels.get()));
             animation->addRef();  // the executor takes this reference over
             // The two arguments are treated differently: the executor takes over the reference
             // added for the animation, but takes one of its own for the bitmap. That is why only
             // the animation gets an addRef() beforehand.
             auto* executor = new UAnimationExecutor(animation.get(), bitmap.get());
             auto* copy = cmCast<UAnimationExecutor>(executor->clone());
             ASSERT_NE(copy, nullptr);
             EXPECT_EQ(copy->getAnimation(), animation.get());
             EXPECT_EQ(copy->getEntry(), nullptr) << "no entry holds the copy";
             // The local holds one reference, the executor one and the copy one, which makes 3. A
             // copy that took over the pointer without counting would show 2. The bitmap below
             // adds up in the same way.
             EXPECT_EQ(animation->getRefCount(), 3);
             EXPECT_EQ(bitmap->getRefCount(), 3);
             executor->decrementRefCount();
             // The copy is run after the first executor is gone, so it has to manage with its own
             // animation and bitmap. Starting and stopping also must not change the counts, as the
             // two expectations of 1 at the end confirm.
             copy->start();
             copy->stop(true);
             copy->decrementRefCount();
             EXPECT_EQ(animation->getRefCount(), 1);
             EXPECT_EQ(bitmap->getRefCount(), 1);
         }},
        {"UIScriptExecutor: its own reference to the script",
         [](T& t)
         {
             auto script = CmRef<UIScript>::adopt(new UIScript);
             script->addRef();  // the executor takes this reference over
             // The executor uses up the reference added just before, and the local CmRef keeps its
             // own. The count is therefore 2 here and 3 once the clone exists.
             auto* executor = new UIScriptExecutor(script.get(), t.view());
             auto* copy = cmCast<UIScriptExecutor>(executor->clone());
             ASSERT_NE(copy, nullptr);
             executor->decrementRefCount();
             EXPECT_EQ(copy->getScript(), script.get());
             // The local and the copy are left, so the count is 2 after the first executor went.
             // Asking for the script only after that release shows that the copy does not depend
             // on the executor it came from.
             EXPECT_EQ(script->getRefCount(), 2);
             copy->decrementRefCount();
             EXPECT_EQ(script->getRefCount(), 1);
         }},
        {"UIEventEntry: copies of the handlers, bound to the copy",
         [](T& t)
         {
             auto script = CmRef<UIScript>::adopt(new UIScript);
             auto* entry = new UIEventEntry;
             script->addRef();  // the executor takes this reference over
             // The entry takes the new executor over, and the executor in turn holds the script.
             // Releasing the entry has to undo both, which the script's count at the end makes
             // visible.
             entry->setHandler(UIEventCollection::kMouseDown, new UIScriptExecutor(script.get(), t.view()));
             // One handler is marked as the current one so that the copy has something to
             // translate. Taking over the pointer as it is would leave the copy's entry pointing
             // to a handler of the other entry.
             entry->setCurrent(entry->getHandler(UIEventCollection::kMouseDown));
             auto* copy = cmCast<UIEventEntry>(entry->clone());
             ASSERT_NE(copy, nullptr);
             UIEventHandler* handler = copy->getHandler(UIEventCollection::kMouseDown);
             ASSERT_NE(handler, nullptr);
             // Entries do not share handlers, since a handler knows the one entry it belongs to.
             // The three expectations follow from that: a new handler, bound to the copy, and made
             // current there in place of the one it was copied from.
             EXPECT_NE(handler, entry->getHandler(UIEventCollection::kMouseDown));
             EXPECT_EQ(handler->getEntry(), copy);
             EXPECT_EQ(copy->getCurrent(), handler);
             // The first entry goes before the copied handler is used, so that any pointer back to
             // that entry would show up in the calls that follow.
             entry->decrementRefCount();
             // A handler that has finished reports to its entry, and the entry then has no current
             // handler. It works here only if the copied handler reports to the copy and not to
             // the entry just released.
             handler->finished();
             EXPECT_EQ(copy->getCurrent(), nullptr);
             // The handler is started once more and the entry is released right afterwards. The
             // script's count of 1 shows that a start leaves no reference behind.
             handler->start();
             copy->decrementRefCount();
             EXPECT_EQ(script->getRefCount(), 1);
         }},
    };
    // An assertion inside a row returns from that row's function only, so the loop goes on and one
    // run reports on every row. The trace adds the row's description to each failure.
    for (const auto& [what, check] : rows)
    {
        SCOPED_TRACE(what);
        check(*this);
    }
}

namespace
{

// A slot list with no slots.
class NoSlots : public ISlotSource
{
public:
    // With a count of zero the view has no slot to ask about. The other two methods are there to
    // complete the interface, and their answers agree with the count: empty, and no view.
    int32_t getSlotCount(int32_t) override { return 0; }
    bool isSlotEmpty(int32_t, int32_t) override { return true; }
    UView* createSlotView(int32_t, int32_t) override { return nullptr; }
};
// One object for the whole program run. The slots view is given its address and lives longer than
// the row that builds it, so a local of that row would not do.
NoSlots noSlots;

// View classes built directly: those without a record of their own, and
// some whose records only the program's start-up or a skin fills in (a class
// with its own record and no row here is built as the record table builds
// it). A null row: an abstract class.
const std::map<std::string, std::function<Built(T&)>> kViewRows = {
    {"ArchiveTabPane",
     [](T& t)
     {
         // Made only by the archive list: its pane is the content's first
         // multi-pane.
         CmLinkedList descriptions;
         // The list content is built from archive descriptions, so the row supplies a single empty
         // one. The list and the description are locals and end with the row, whereas the
         // controllers come from the fixture because the views stay bound to them.
         auto info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo);
         descriptions.add(info.get());
         UView* content = buildArchiveListContent(descriptions, 0, nullptr, t.archiveControllers);
         // The pane is searched by the name of its kind, UMultiPane, and the first match is taken.
         // The search is skipped if no content was built, so a null content is never asked for its
         // children.
         UView* pane = content ? content->findChildView([](UView* view, void*) { return view->isKindOf("UMultiPane"); },
                                                        nullptr, true)
                               : nullptr;
         // The pane is a child of the content and not the row's to release, hence existing(), with
         // the content kept so that the pane stays alive. If no pane is found, the content itself
         // is answered, and it is still taken care of.
         return pane ? Built::existing(pane).keeping(content) : Built(content);
     }},
    {"CBitmapOffsetZoomControl",
     [](T&) { return Built(new CBitmapOffsetZoomControl(CRect(0, 0, 100, 20), nullptr, 0, nullptr)); }},
    {"CControl", [](T&) { return Built(new CControl(CRect(0, 0, 100, 20), nullptr, 0, nullptr)); }},
    {"CDelegatingControl", [](T&) { return Built(new CDelegatingControl(CRect(0, 0, 100, 20), nullptr)); }},
    {"CEditor", [](T& t) { return Built(new CEditor(CRect(0, 0, 100, 100), 0, &t.sampler, nullptr)); }},
    {"COffsetZoomControl",
     [](T&) { return Built(new COffsetZoomControl(CRect(0, 0, 100, 20), nullptr, 0, nullptr, nullptr, 0)); }},
    {"CSmoothTrackBall",
     [](T&) { return Built(new CSmoothTrackBall(CRect(0, 0, 50, 50), nullptr, 0, nullptr, nullptr)); }},
    {"GActionStackDialog", [](T&) { return Built(new GActionStackDialog); }},
    {"GCommandEditor", [](T&) { return Built(new GCommandEditor); }},
    {"GEditModifierView",
     [](T&)
     {
         // The local reference ends when the row returns, before the view is copied. The view must
         // hold the pool itself by then, so this row also relies on the constructor counting its
         // reference.
         auto pool = CmRef<GEditModifierPool>::adopt(new GEditModifierPool);
         return Built(new GEditModifierView(FTypes::Rect(0, 0, 200, 200), pool.get()));
     }},
    {"GPreferenceEditor",
     [](T&)
     {
         // As with the pool above, the tree is left to the editor alone once the row returns. It
         // has a name and no entries from the row, so the editor is built over an empty tree.
         auto tree = CmRef<GTree>::adopt(new GTree("Preferences"));
         return Built(new GPreferenceEditor(tree.get(), 0));
     }},
    {"GViewer", nullptr},
    {"KeyZonesMacroView", [](T& t) { return Built(new KeyZonesMacroView(CRect(0, 0, 200, 100), t.editor())); }},
    {"KeyboardView", [](T& t) { return Built(new KeyboardView(CRect(0, 0, 200, 60), nullptr, &t.sampler)); }},
    {"MPEEditor", [](T&) { return Built(new MPEEditor(CRect(0, 0, 200, 100), nullptr, 0, nullptr, nullptr, 0)); }},
    {"MultiMPEEditor", [](T&) { return Built(new MultiMPEEditor(CRect(0, 0, 200, 100), nullptr, 0, 1, nullptr, 0)); }},
    {"StepEnvelopeEditor",
     [](T&) { return Built(new StepEnvelopeEditor(CRect(0, 0, 200, 100), nullptr, 0, nullptr)); }},
    {"UBitmapCheckBox",
     [](T& t) { return Built(new UBitmapCheckBox(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Box", nullptr)); }},
    {"UBitmapRadioButton", [](T& t)
     { return Built(new UBitmapRadioButton(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Radio", nullptr)); }},
    {"UBlinkLabel", [](T&) { return Built(new UBlinkLabel(FTypes::Rect(0, 0, 100, 20), "Blink", 0, 0)); }},
    {"UColorCell", [](T&) { return Built(new UColorCell); }},
    {"UColorCellArray", [](T&) { return Built(new UColorCellArray); }},
    {"UCommandSearchDialog", [](T&) { return Built(new UCommandSearchDialog); }},
    {"UCrossBox", [](T& t) { return Built(new UCrossBox(FTypes::Rect(0, 0, 100, 20), t.value().get(), "Cross")); }},
    {"UFullTextDisplay",
     [](T& t) { return Built(new UFullTextDisplay(FTypes::Rect(0, 0, 100, 20), 0, t.value().get(), "Full", 0)); }},
    {"UHoverPad", [](T& t) { return Built(new UHoverPad(FTypes::Rect(0, 0, 100, 100), t.value().get(), 0)); }},
    {"UKeyCodeEdit", [](T&) { return Built(new UKeyCodeEdit); }},
    {"ULinkView", [](T&) { return Built(new ULinkView(FTypes::Rect(0, 0, 100, 20), "Link")); }},
    {"UListKeyDialog", [](T&) { return Built(new UListKeyDialog); }},
    {"UOptionMenu", [](T&) { return Built(new UOptionMenu); }},
    {"UOptionToggle", [](T&) { return Built(new UOptionToggle); }},
    {"UPresetOptionMenu", [](T&) { return Built(new UPresetOptionMenu); }},
    {"UScrollBar", [](T&) { return Built(new UScrollBar); }},
    {"UScrollClient", [](T&) { return Built(new UScrollClient); }},
    {"UScrollView", [](T&) { return Built(new UScrollView); }},
    {"UShapeArea", [](T&) { return Built(new UShapeArea(nullptr)); }},
    {"USlotsView", [](T&) { return Built(new USlotsView(FTypes::Rect(0, 0, 100, 100), 0, &noSlots)); }},
    {"UWindowManagerPanel", [](T&) { return Built(new UWindowManagerPanel); }},
    {"VlKeyboardView",
     [](T&) { return Built(new VlKeyboardView(CRect(0, 0, 200, 60), nullptr, nullptr, UPoint(0, 0))); }},
    {"VsDiagnostics", [](T& t) { return Built(new VsDiagnostics(CRect(0, 0, 200, 100), 0, nullptr, &t.sampler)); }},
    {"VsListView",
     [](T& t) { return Built(new VsListView(CRect(0, 0, 200, 100), nullptr, 0, &t.sampler, 0, nullptr)); }},
    {"VsWaveLoopView", [](T&) { return Built(new VsWaveLoopView(CRect(0, 0, 200, 100), nullptr, nullptr)); }},
    {"VsWaveOverview", [](T&) { return Built(new VsWaveOverview(CRect(0, 0, 200, 100), nullptr, nullptr)); }},
    {"VsWaveXScaleView", [](T&) { return Built(new VsWaveXScaleView(CRect(0, 0, 200, 20), nullptr, nullptr)); }},
    {"WaveMultiMPEEditor",
     [](T&) { return Built(new WaveMultiMPEEditor(CRect(0, 0, 200, 100), nullptr, 0, 1, nullptr, 0)); }},
    {"XFadeEditor", [](T&) { return Built(new XFadeEditor(CRect(0, 0, 200, 100), nullptr, 0, nullptr, nullptr, 0)); }},
};

// Every class of the program's sources that derives, directly or through
// other classes, from UView: the classes declared "class Name : bases {" in
// the layers' headers and sources (tests left out).
std::set<std::string> viewClassesOfTheSources()
{
    namespace fs = std::filesystem;
    // A base list is required, so forward declarations and classes without a base do not match.
    // From "class CellGrid : public USubRectView {" the first group is "CellGrid" and the second
    // "public USubRectView ". An "enum class" with an underlying type matches as well, but does no
    // harm: its base is never a view, so it drops out later.
    const std::regex declared(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{)");
    // Picks the last word of one entry of the base list, so access words and a namespace in front
    // are left out. Simple template arguments at the end are skipped: "public Base<Item> " gives
    // "Base".
    const std::regex baseName(R"((\w+)\s*(?:<[^>]*>)?\s*$)");
    // Keyed by the bare class name, without its namespace or file. Classes of the same name in
    // different places share one entry, and their bases are joined.
    std::map<std::string, std::set<std::string>> bases;
    // These six folders are the whole search. A view class in a new layer is noticed only when its
    // folder is added here.
    for (const char* layer : {"gui", "appframework", "plugin", "editor", "browser", "product"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ORV_SOURCE_DIR) / layer))
        {
            const fs::path& path = entry.path();
            // Only headers and sources count. Folders named "tests" are left out, because helper
            // views such as CellGrid above would otherwise need rows of their own. The slashes
            // around the name keep a file that merely has "tests" in its name from being skipped.
            if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp") ||
                path.string().find("/tests/") != std::string::npos)
                continue;
            std::ifstream in(path);
            // The file is read as one string and not line by line, since a declaration may spread
            // its bases over several lines and the pattern's white space also matches line ends.
            // The empty braces stand for the end-of-stream iterator.
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            // The iterator refers to the text and the pattern without copying them, so both are
            // named locals that outlive the loop. A default-constructed iterator marks the end.
            for (auto it = std::sregex_iterator(text.begin(), text.end(), declared); it != std::sregex_iterator(); ++it)
            {
                std::string list = (*it)[2];
                size_t start = 0;
                // The condition includes the size itself, so that the last entry, which has no
                // comma after it, is handled like the others. Take "public A, public B ", 19
                // characters long: the comma is at 8 and gives "public A", then the start is 9 and
                // the missing comma is set to 19, which gives " public B ". The start becomes 20
                // and the loop ends.
                while (start <= list.size())
                {
                    // find() answers npos when there is no further comma. Limiting it to the size
                    // keeps the sum below from wrapping round to 0, which would start the loop
                    // over again.
                    const size_t comma = std::min(list.find(',', start), list.size());
                    std::smatch name;
                    // The part is a named string because the match keeps iterators into the string
                    // it searched. A temporary would be gone before the name is read from the
                    // match.
                    const std::string part = list.substr(start, comma - start);
                    if (std::regex_search(part, name, baseName))
                        bases[(*it)[1]].insert(name[1]);
                    start = comma + 1;
                }
            }
        }
    // UView is the seed and thereby also a result, so the root class itself is tested along with
    // those that derive from it.
    std::set<std::string> views = {"UView"};
    // Goes over all classes until a pass adds nothing. One pass is not enough, because the map is
    // sorted by name and not by inheritance. If A derives from B and B from UView, the first pass
    // meets A too early and adds only B, the second adds A, and the third finds nothing new and
    // ends the loop.
    for (bool grew = true; grew;)
    {
        grew = false;
        for (const auto& [name, its] : bases)
            if (!views.count(name))
                for (const std::string& base : its)
                    if (views.count(base))
                    {
                        // The set that grows is not the one being walked through, so inserting
                        // here disturbs no iterator. One base that is a view is enough, hence the
                        // break: further bases cannot change the answer.
                        views.insert(name);
                        grew = true;
                        break;
                    }
    }
    return views;
}

}  // namespace

// The rule of a view's clone for every view class of the sources, with or
// without a record of its own: null, or a copy of the same C++ type (a
// subclass that does not copy itself never answers its base class's copy).
TEST_F(ClassRecordsTest, EveryViewClassClonesToItsOwnTypeOrToNothing)
{
    const std::set<std::string> views = viewClassesOfTheSources();
    // Protects the loop below from passing over a nearly empty set, for example when the
    // declarations are written in a style that the pattern no longer recognises. It asserts and
    // does not merely expect, since nothing after it would mean much.
    ASSERT_GT(views.size(), 150u);
    for (const std::string& name : views)
    {
        SCOPED_TRACE(name);
        const FClassRecord* record = FClassRegistry::getInstance()->findClass(name.c_str());
        // The registry may answer a record under a name other than its own, as the table of old
        // names shows. The record counts as the class's own only if the names agree; the null
        // check comes first because the lookup may find nothing.
        const bool ownRecord = record && name == record->getName();
        Built built;
        // A row of this table is preferred even if the class has a record, as some records are
        // filled in only by the program's start-up or by a skin. The variable declared in the
        // condition stays in scope in the branches that follow.
        if (const auto row = kViewRows.find(name); row != kViewRows.end())
        {
            // A null row is an empty function, and calling it would throw. It leaves the object
            // unset, which passes the abstract class over further down.
            if (row->second)
                built = row->second(*this);
        }
        else if (ownRecord)
        {
            // The same list that the first test uses, so an abstract class with a record needs no
            // second entry here.
            if (kAbstract.count(name))
                continue;
            // The record's own create function comes first and the builder table second, so the
            // rows written for the first test serve here too and need not be repeated among the
            // view rows.
            if (record->getCreateFunction())
                built = Built(record->createInstance());
            else if (const auto builtRow = kBuilders.find(name); builtRow != kBuilders.end())
                built = builtRow->second(*this);
        }
        else
            ADD_FAILURE() << "no row builds this view class, and it has no record of its own";
        // Nothing was built, so there is nothing to copy. The null rows for abstract classes end
        // here, as does a class for which the branch above has already reported a failure.
        if (!built.object)
            continue;
        // A view may answer null; a copy is of the same C++ type. The
        // original goes before its copy.
        const FClassRecord& answered = *built.object->getClassInfo();
        // The record is fetched before this call because the object is moved away in it, and the
        // order in which arguments are evaluated is not fixed. The rules are empty on purpose:
        // none of the exceptions for missing copies or copies of the base class applies to a view.
        orvtest::checkClone(orvtest::ClassRecordRules(), answered, std::move(built));
    }
    // The opposite direction: a row whose class was renamed or removed, or no longer derives from
    // a view, is reported. Without this the table could keep rows that the loop above never looks
    // at.
    for (const auto& [name, row] : kViewRows)
        EXPECT_TRUE(views.count(name)) << name << ": no such view class in the sources";
}
