/*
 * Puts archive descriptions on screen, singly or as tabbed pages, and writes the edits back. An
 * ArchiveInfoController is made for each description and paired with a view built from the skin
 * template. The controller holds the edited values, so it has to outlive the view, and apply() is
 * called on it after the dialog has returned. The cached variant gathers its descriptions and
 * passes them to the list dialog, whose view comes from buildArchiveListContent.
 */
#include "browser/archives/archivedialogs.h"

#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/archives/archiveinfocontroller.h"
#include "gui/containers/tabstrip.h"
#include "gui/containers/umultipane.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/views/udrawport.h"
#include "io/paths/fnpath.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"

namespace
{
UTranslatableText archiveDialogsTitle{"Orvelune Content"};

constexpr const char* kArchiveDialogTemplate = "ArchiveInfoDialog";
constexpr int32_t kArchivePaneWidth = 300;
constexpr int32_t kArchivePaneHeight = 200;
constexpr int32_t kArchiveMinimumTabWidth = 20;
constexpr int32_t kArchiveMenuGap = 5;
constexpr int32_t kArchiveMenuHeight = 20;
constexpr int32_t kArchiveBottomMargin = 10;

UView* buildArchiveInfoView(ArchiveInfoController* controller)
{
    UIWizard* wizard = UIWizard::getInstance();
    return wizard ? wizard->createViewByName(kArchiveDialogTemplate, controller, nullptr) : nullptr;
}

// The archives' pages under tabs in the skin's colours when its scheme
// names them ("tabfront", "tabback"): the platform's light tabs would lie
// under the scheme's pale titles. Without them the platform draws the tabs.
class ArchiveTabPane : public UMultiPane
{
public:
    using UMultiPane::UMultiPane;

    bool drawBackground(const FTypes::Rect& update) override
    {
        UScheme* scheme = UScheme::getCurrentScheme();
        UColor front, back;
        // Both colours must be found before anything is drawn; if either is missing, the base
        // class draws the whole background.
        if (!scheme || !scheme->findSkinColor("tabfront", front) || !scheme->findSkinColor("tabback", back))
            return UMultiPane::drawBackground(update);
        const UColor frame = scheme->getColor(UScheme::colorIndexFromName("frame"));
        UDrawPort port(this);
        // Frame coordinates: the tabs and the frame lie outside the content
        // area.
        port.enterClientArea();
        const URect& bounds = getRect();
        // The page frame starts where the tab strip ends and keeps kMargin on the other three
        // sides. The right and bottom edges come from the view's width and height because drawing
        // here is relative to the view's own corner, not its parent's.
        URect area(kMargin, getTabStrip().bottom, bounds.right - bounds.left - kMargin,
                   bounds.bottom - bounds.top - kMargin);
        port.setPen(UPen(frame));
        port.frameRect(area);
        const UFont* tabFont = scheme->getFont(UScheme::kFontTab);
        // A copy, because colour and style are changed below and the scheme's own font must stay
        // as it is.
        UFont font = tabFont ? UFont(*tabFont) : port.getFont();
        font.setColor(scheme->getColor(UScheme::colorIndexFromName("labelcolor")));
        for (int32_t i = 0; i < getPaneCount(); ++i)
        {
            URect tab;
            getTabRect(i, tab);
            port.setBrush(UBrush::UBrushFromColor(i == getActivePane() ? front : back));
            port.fillRect(tab);
            port.frameRect(tab);
            // Set on every pass, since the same font object still carries the style of the tab
            // drawn before.
            font.setStyle(i == getActivePane() ? 1 : 0);
            port.setFont(font);
            TabStrip::drawTitle(port, getPane(i)->getName().text(), URect(tab.left, tab.top, tab.right, tab.bottom - 2),
                                getTabWidth());
        }
        // Goes straight to UView: UMultiPane's version would draw its own tabs over the ones just
        // painted.
        return UView::drawBackground(update);
    }
};
}  // namespace

bool showArchiveInfoDialog(ArchiveInfo* description, const char* title, int32_t flags)
{
    if (!description)
        return false;
    auto* controller = new ArchiveInfoController(description, flags);
    // Held through its object face: the controller face has a release of
    // its own.
    CmRef<CmObject> hold = CmRef<CmObject>::adopt(controller);
    UView* view = buildArchiveInfoView(controller);
    if (!view)
        return false;
    const bool confirmed = UStandardDialog::runWithView(view, 0, (flags & kArchiveCanEdit) != 0, title);
    // The edits sit in the controller's values, not in the view, so they can still be read after
    // the dialog has closed. This has to happen before hold goes out of scope.
    if (confirmed)
        controller->apply();
    return confirmed;
}

UView* buildArchiveListContent(CmContainer& descriptions, int32_t flags, ArchiveInfo* selected,
                               ArchiveListControllers& controllers)
{
    // Checked before anything is created, so an empty list leaves controllers untouched and no
    // view to dispose of.
    if (descriptions.getCount() == 0)
        return nullptr;
    auto* pane = new ArchiveTabPane(FTypes::Rect(0, 0, kArchivePaneWidth, kArchivePaneHeight), UMultiPane::kTabsTop);
    CmRef<UStringListValue> choice = CmRef<UStringListValue>::adopt(new UStringListValue);
    int32_t selectedIndex = -1;
    for (int32_t i = 0; i < descriptions.getCount(); i++)
    {
        auto* description = cmCast<ArchiveInfo>(descriptions.at(i));
        if (!description)
            continue;
        if (description == selected)
            selectedIndex = i;
        FString shortName;
        description->getValue(shortName, "ShortName");
        auto* controller = new ArchiveInfoController(description, flags);
        // Held through its object face: the controller face has a release of
        // its own.
        controllers.holds.push_back(CmRef<CmObject>::adopt(controller));
        // A plain pointer, valid as long as the matching entry in holds. It is added even when no
        // page view can be built below.
        controllers.pages.push_back(controller);
        if (UView* page = buildArchiveInfoView(controller))
        {
            page->setName(shortName.text());
            pane->addChild(page);
        }
        FString entry(shortName);
        // A short name "Pads" with the file "pads.dat" gives the entry "Pads - pads.dat"; a
        // description without a path is listed by its short name alone.
        if (FPath* path = description->getPath())
            entry.appendCString(" - ").appendCString(path->getName() ? path->getName() : "");
        choice->addString(entry.text());
    }
    // The pane and the option menu created below share this one value, which is how a choice in
    // the menu switches the page.
    pane->setValue(choice.get());
    pane->sizeToFit(0, 0);
    const int32_t paneWidth = pane->getRect().right - pane->getRect().left;
    if (pane->getPaneCount() > 1)
    {
        // The tabs share the pane's width equally, but never go below the minimum: at a width of
        // 300, 4 pages get 75 each, while 20 pages would get 15 and are raised to 20.
        const int32_t tabWidth = paneWidth / pane->getPaneCount();
        pane->setTabWidth(tabWidth < kArchiveMinimumTabWidth ? kArchiveMinimumTabWidth : tabWidth);
        pane->layoutTabs();
    }
    // Read after sizeToFit, because the pane's final height decides where the menu goes. A pane
    // ending at 200 puts the menu at 205 and makes the content 225 high before the bottom margin
    // is added.
    const int32_t menuTop = pane->getRect().bottom + kArchiveMenuGap;
    auto* menu = new UOptionMenu(
        FTypes::Rect(pane->getRect().left, menuTop, pane->getRect().left + paneWidth, menuTop + kArchiveMenuHeight), 0,
        choice.get(), nullptr, 0);
    auto* content = new UView(FTypes::Rect(0, 0, paneWidth, menuTop + kArchiveMenuHeight));
    content->addChild(pane);
    content->addChild(menu);
    content->sizeToFit(0, kArchiveBottomMargin);
    // Done last, when the pane and the menu are both attached to the value, so that the
    // notification can reach them. Without a match the value keeps its initial state.
    if (selectedIndex >= 0)
        choice->setValueAndNotify(selectedIndex);
    return content;
}

bool showArchiveListDialog(CmContainer& descriptions, const char* title, int32_t flags, ArchiveInfo* selected)
{
    // Declared before the view is built and kept until the function returns, so the controllers
    // outlast the dialog and the apply() calls after it.
    ArchiveListControllers controllers;
    UView* content = buildArchiveListContent(descriptions, flags, selected, controllers);
    if (!content)
        return false;
    const bool result = UStandardDialog::runWithView(content, 0, false, title);
    // Runs whatever the dialog returned, as there is no Cancel. Without kArchiveCanEdit in flags,
    // apply() returns at once and the descriptions stay unchanged.
    for (ArchiveInfoController* controller : controllers.pages)
        controller->apply();
    return result;
}

bool showCachedArchivesDialog(ArchiveInfo* selected, int32_t flags)
{
    // The reference is held until the dialog has returned, so the cache stays alive while its
    // descriptions are on screen.
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    CmLinkedList descriptions;
    cache->collectAll(descriptions);
    return showArchiveListDialog(descriptions, getTranslatedText(archiveDialogsTitle), flags, selected);
}
