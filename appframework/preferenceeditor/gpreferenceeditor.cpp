/*
 * Shows a tree of preferences beside a page that edits the focused entry, with preset controls
 * below if presets are enabled. The constructor lays out the views, clears the touched marks and
 * selects a first entry; after that the viewer and the buttons report to update. A new selection
 * reaches selectionChanged, which takes the page from pageCache or has buildPage make it, and
 * building a page marks its preferences as touched. Apply and OK then apply the touched ones only.
 * The destructor closes the editors and stores the focus index for the next run.
 */
#include "appframework/preferenceeditor/gpreferenceeditor.h"

#include <algorithm>
#include <vector>

#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "appframework/preferenceeditor/gtreeprefinformer.h"
#include "appframework/preferenceeditor/preferencecontrols.h"
#include "appframework/preferences/gpreference.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/controls/uframe.h"
#include "gui/controls/ucontrol.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"
#include "gui/language/translated.h"
#include "gui/language/utranslator.h"
#include "gui/optionmenus/uoptionmenu.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/uvalue.h"

// Made by name: an editor of no preferences (no tree).
CM_DEFINE_CLASS_RECORD(
    GPreferenceEditor, UModalDialog, []() -> CmObject* { return new GPreferenceEditor(nullptr, 0); }, 0)

namespace
{

// Scheme metrics of the layout.
constexpr int32_t kMetricControlHeight = 1;
constexpr int32_t kMetricButtonWidthIndex = 2;
constexpr int32_t kMetricRowHeight = 3;
constexpr int32_t kMetricGrowBox = 6;
// The tree view's arguments: hidden leaves, hidden root, flat outline; the
// scroll options; the header height.
constexpr uint32_t kTreeViewerOptions = 11;
constexpr uint32_t kTreeScrollOptions = 19;
constexpr int32_t kTreeHeaderHeight = 16;
// Viewer option set for the editor, and those of the "Store" column.
constexpr uint32_t kEditorViewerOption = 0x20;
constexpr uint32_t kStoreViewerOptions = 0xC0;
// Informer flag 4: cleared while the "Store" column shows, set while it is
// off (0x10 is the viewer's cross-level drag, not the editor's).
constexpr int32_t kInformerStoreHiddenBit = 0x4;
// Scroll-view options of the column header: title (0x8) and header follows
// (0x40).
constexpr uint32_t kStoreHeaderOptions = UScrollView::kTitle | UScrollView::kHeaderFollows;
constexpr int32_t kPreferenceFrameKind = 2;
constexpr int32_t kPageFrameKind = 3;
// The title: no title of its own, scheme brush 36, scheme font 6 in the
// named colour 3.
constexpr uint32_t kTitleOptions = 2;
constexpr int32_t kTitleBrush = 36;
constexpr int32_t kTitleFont = 6;
constexpr int32_t kTitleColor = 3;
// Labels aligned left and top, sized to their text.
constexpr uint32_t kLabelAlignment = 0x11;
[[maybe_unused]] constexpr int32_t kTextButtonKind = 0;
constexpr uint32_t kPresetMenuOptions = 0x10003;
constexpr int32_t kPresetMenuWidth = 110;
constexpr uint32_t kPresetListKind = 2;
constexpr int16_t kPresetMode = 1;
constexpr int32_t kSizeLimitWidth = 500;
constexpr int32_t kSizeLimitHeight = 300;
constexpr int32_t kSizeLimitMaximum = 50000;
constexpr int32_t kMinimumColumnWidth = 50;

bool isShownAsNode(const GTreeEntry* entry)
{
    return entry->hasChildren() || entry->hasFlag(GTreeEntry::kFolder);
}

// Visits depth first, each parent before its children; the starting entry is left out, and null
// visits nothing. The next sibling is read after the visit, so visit must not remove or delete the
// entry it gets. The visitor goes by reference, so what it collects survives the recursion.
template<typename Visit>
void walkBelow(GTreeEntry* entry, Visit& visit)
{
    for (GTreeEntry* child = entry ? entry->firstChild() : nullptr; child;
         child = static_cast<GTreeEntry*>(child->getNext()))
    {
        visit(child);
        walkBelow(child, visit);
    }
}

bool hasChildWithItem(GTreeEntry* entry)
{
    for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        if (GPreferenceManager::preferenceOf(child))
            return true;
    return false;
}

// This order defines the focus index, both as an argument and in the stored defaults. With a root
// that holds folder A (with a leaf and folder C) and folder B, A is 0, C is 1 and B is 2, while
// the leaf has no number. Whether a folder is open in the viewer plays no part.
std::vector<GTreeEntry*> shownEntries(GTree* tree)
{
    std::vector<GTreeEntry*> entries;
    auto collect = [&entries](GTreeEntry* entry)
    {
        if (isShownAsNode(entry))
            entries.push_back(entry);
    };
    walkBelow(tree ? tree->getRoot() : nullptr, collect);
    return entries;
}

}  // namespace

int32_t GPreferenceEditor::countShownEntries(GTree* tree)
{
    return int32_t(shownEntries(tree).size());
}

// Answers null for a negative index, one past the end or a null tree, so a stored index that no
// longer fits the tree may be passed in.
GTreeEntry* GPreferenceEditor::shownEntryAt(GTree* tree, int32_t index)
{
    const std::vector<GTreeEntry*> entries = shownEntries(tree);
    return index >= 0 && size_t(index) < entries.size() ? entries[size_t(index)] : nullptr;
}

int32_t GPreferenceEditor::indexOfShownEntry(GTree* tree, GTreeEntry* entry)
{
    const std::vector<GTreeEntry*> entries = shownEntries(tree);
    const auto found = std::find(entries.begin(), entries.end(), entry);
    return found == entries.end() ? -1 : int32_t(found - entries.begin());
}

// The order of the steps matters: the tree view's final width places the title and the page frame,
// and the preset box must enlarge the window before the button row is placed from its bottom edge.
// A focusIndex of -1 asks for the stored one.
GPreferenceEditor::GPreferenceEditor(GTree* tree, int32_t focusIndex)
    : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), int32_t(kStyle), translated("Preferences")), tree(tree)
{
    UScheme* scheme = getScheme();
    const auto metric = [scheme](int32_t index) { return scheme ? scheme->getMetric(index) : 0; };
    const int32_t m = metric(UScheme::kMetricMargin);
    const int32_t controlHeight = metric(kMetricControlHeight);
    const int32_t buttonWidth = metric(kMetricButtonWidthIndex);

    // Leaves room for the button row below: with margin 10 and control height 20 the container
    // ends 40 above the window's bottom.
    auto* container = new UFrame(FTypes::Rect(m, m, getWidth() - m, getHeight() - controlHeight - 2 * m),
                                 kPreferenceFrameKind, nullptr);
    container->setAttachment(kAttachMask);
    URect work = container->getClientRect();
    work.inset(m);

    informer = new GTreePrefInformer(tree, GTreePrefInformer::kEditorFlags);
    treeView = new GTreeView(FTypes::Rect(work.left, work.top, work.left + kTreeWidth, work.bottom), informer,
                             kTreeViewerOptions, kTreeScrollOptions, kTreeHeaderHeight);
    treeView->setAttachment(kAttachTop | kAttachBottom);
    container->addChild(treeView);
    viewer = treeView->getViewer();
    // The view keeps the informer.
    informer->release();
    if (viewer)
    {
        viewer->setOptions(viewer->getOptions() | kEditorViewerOption);
        // From here on selection notices can arrive while pageFrame is still to be made, which is
        // why update checks for it.
        viewer->addDependent(this);
        viewer->updateDataSize(true, true);
        // Widens the tree view until its data fits with a margin to spare: data 230 wide, margin
        // 10 and a client width of 200 give 40 more.
        const int32_t lack = viewer->getWidth() + m - treeView->getClientWidth();
        if (lack > 0)
        {
            FTypes::Rect wider = treeView->getRect();
            wider.right += lack;
            treeView->setRect(wider, false);
        }
    }

    const FTypes::Rect treeRect = treeView->getRect();
    titleDisplay = new UTextDisplay(FTypes::Rect(treeRect.right + m, work.top, work.right, work.top + kTitleHeight),
                                    kTitleOptions, nullptr, nullptr, UTextDisplay::kWidthFromTitle);
    titleDisplay->setAttachment(kAttachLeft | kAttachRight);
    if (scheme)
    {
        titleDisplay->setBrush(*scheme->getBrush(kTitleBrush));
        UFont font(*scheme->getFont(kTitleFont));
        font.setColor(UColor::UColorNamed(kTitleColor));
        titleDisplay->setFont(font);
    }
    container->addChild(titleDisplay);
    const FTypes::Rect titleRect = titleDisplay->getRect();
    pageFrame = new UFrame(FTypes::Rect(titleRect.left, titleRect.bottom + m, work.right, work.bottom + 1),
                           kPageFrameKind, nullptr);
    pageFrame->setAttachment(kAttachMask);
    container->addChild(pageFrame);

    GPreferenceManager* manager = GPreferenceManager::get();
    if (manager && manager->arePresetsEnabled())
    {
        FPresetList* list = FPresetPool::instance().getPresetList(kPresetListName, kPresetListKind, nullptr);
        presetValue = new UPresetListValue(manager, list, kPresetMode);
        if (list)
            list->releaseFromUse();
        const int32_t boxTop = container->getRect().bottom + m;
        const int32_t boxHeight = controlHeight + 3 * m;
        auto* box =
            new UFrame(FTypes::Rect(m, boxTop, getWidth() - m, boxTop + boxHeight), kPreferenceFrameKind, nullptr);
        box->setAttachment(kAttachLeft | kAttachRight | kAttachBottom);
        auto* label = new ULabel(FTypes::Rect(m, 2, m + 200, 2 + controlHeight), translated("Preference Presets"),
                                 kLabelAlignment, ULabel::kAutoWidth);
        box->addChild(label);
        const int32_t menuTop = label->getRect().bottom;
        const int32_t rowHeight = metric(kMetricRowHeight);
        box->addChild(new UOptionMenu(FTypes::Rect(m, menuTop, m + kPresetMenuWidth, menuTop + rowHeight),
                                      kPresetMenuOptions, presetValue, nullptr, UTextDisplay::kWidthFromTitle));
        int32_t x = m + kPresetMenuWidth + 2 * m;
        const int32_t top = menuTop + m / 2;
        for (auto [title, tag] :
             {std::pair{"Store", kStore}, std::pair{"Rename", kRename}, std::pair{"Delete", kDelete}})
        {
            UView* button =
                scheme ? scheme->createControl(kTextButtonKind, URect(x, top, x + buttonWidth, top + controlHeight), 0,
                                               nullptr, translated(title))
                       : nullptr;
            if (!button)
                continue;
            // The tag comes back in update, which tells the controls apart by it.
            if (UControl* control = cmCast<UControl>(button))
                control->getValue()->setController(this, tag, false);
            button->setAttachment(kAttachLeft | kAttachBottom);
            box->addChild(button);
            x = button->getRect().right + m;
        }
        auto* check = new UCheckBox(FTypes::Rect(x, top, x + 250, top + controlHeight), nullptr,
                                    translated("Store marked preferences only"));
        check->getValue()->setController(this, kStoreMarkedOnly, false);
        box->addChild(check);
        // The window grows while the container is not yet its child, so the container keeps its
        // size and the box fits in beneath it. With margin 10 and control height 20 the box is 50
        // high and the window becomes 60 higher.
        setSize(FTypes::Point(getWidth(), getHeight() + boxHeight + m));
        addChild(box);
    }

    addChild(container);
    addHelpButton(kHelpTopic);

    FTypes::Rect place(getWidth() - m - buttonWidth, getHeight() - m - controlHeight, getWidth() - m, getHeight() - m);
    if (getStyle() & kSizeGrip)
        place.offset(-metric(kMetricGrowBox), 0);
    // Leaves two slots for OK and Cancel. In a window 600 wide without a size grip, with buttons
    // 80 wide and margin 10, the rightmost slot starts at 510, Apply at 330 and Defaults at 240.
    place.offset(-(2 * buttonWidth + 2 * m), 0);
    for (auto [title, tag] : {std::pair{"Apply", kApply}, std::pair{"Defaults", kDefaults}})
    {
        if (UView* button = makeButton(place, nullptr, translated(title), tag))
            addChild(button);
        place.offset(-(buttonWidth + m), 0);
    }
    addOkCancelButtons(kOk, kCancel, nullptr);

    // A mark set before this dialog opened would make Apply act on a preference whose page was not
    // opened here.
    auto clearTouched = [](GTreeEntry* entry)
    {
        if (GPreference* item = GPreferenceManager::preferenceOf(entry))
            item->setTouched(false);
    };
    walkBelow(tree ? tree->getRoot() : nullptr, clearTouched);

    if (focusIndex == -1)
    {
        FDefaultPool* pool = FDefaultPool::get();
        FDefaults* group = pool ? pool->getGroup(kDefaultsGroup, 0, true) : nullptr;
        // The stored number counts in the order of shownEntries; without a defaults group the
        // first entry is taken.
        focusIndex = group ? int32_t(group->getInt64(kFocusKey)) : 0;
    }
    GTreeEntry* focus = shownEntryAt(tree, focusIndex);
    // An index that does not fit falls back to the first entry; with no entries at all focus stays
    // null and no page is selected here.
    if (!focus)
        focus = shownEntryAt(tree, 0);
    if (focus && viewer)
    {
        viewer->selectEntry(focus, false, true);
        // Called directly, so that the first page exists, and may have enlarged the window, before
        // the size limits are set.
        update(viewer, 1);
    }
    setSizeLimits(FTypes::Rect(kSizeLimitWidth, kSizeLimitHeight, kSizeLimitMaximum, kSizeLimitMaximum));
}

// Editors are closed while pageCache still holds their views, and only then does the cache drop
// them. The tree and its entries must still be alive, as they are walked here and searched for the
// focus index.
GPreferenceEditor::~GPreferenceEditor()
{
    auto close = [](GTreeEntry* entry)
    {
        if (GPreference* item = GPreferenceManager::preferenceOf(entry))
        {
            item->closeEditor();
            item->setTouched(false);
        }
    };
    walkBelow(tree ? tree->getRoot() : nullptr, close);
    pageCache.clear();
    if (viewer)
    {
        viewer->removeDependent(this);
        const int32_t index = indexOfShownEntry(tree, viewer->getFocusEntry());
        FDefaultPool* pool = FDefaultPool::get();
        // A viewer without a focus entry gives -1, which is stored as 0, the first shown entry.
        if (FDefaults* group = pool ? pool->getGroup(kDefaultsGroup, 0, true) : nullptr)
            group->setInt(kFocusKey, std::max(0, index));
    }
    // The manager is shared, so the mode set through the check box ends with the dialog.
    if (GPreferenceManager* manager = GPreferenceManager::get())
        manager->setStoreMarkedOnly(false);
}

void GPreferenceEditor::run(GTree* tree, int32_t focusIndex)
{
    auto* editor = new GPreferenceEditor(tree, focusIndex);
    editor->runModal();
    editor->dispose();
}

// An entry with a preference of its own gets that preference's editor. A folder without one gets a
// page of its direct children's value items, one below the other; its other children are left out.
// Null, when nothing could be made, lets selectionChanged show a hint instead. The caller takes
// over the view's reference.
UView* GPreferenceEditor::buildPage(GTreeEntry* entry, const FTypes::Rect& pageRect)
{
    if (!entry)
        return nullptr;
    GPreference* own = GPreferenceManager::preferenceOf(entry);
    if (!own && hasChildWithItem(entry))
    {
        // Sort-key order; equal keys keep the tree's order.
        std::vector<GPreference*> items;
        for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        {
            GPreference* item = GPreferenceManager::preferenceOf(child);
            if (!item || !item->isValueItem())
                continue;
            // Inserts before the first collected key that is greater: keys B, A, B come out as A,
            // B, B, with the first B still ahead of the second.
            auto before = std::find_if(items.begin(), items.end(),
                                       [item](GPreference* collected) {
                                           return collected->getSortKey().compareString(
                                                      item->getSortKey(), FTypes::String::getDefaultCaseMode()) > 0;
                                       });
            items.insert(before, item);
        }
        UScheme* scheme = getScheme();
        const int32_t m = scheme ? scheme->getMetric(UScheme::kMetricMargin) : 0;
        const int32_t rowHeight = scheme ? scheme->getMetric(kMetricRowHeight) : 0;
        FTypes::Rect row(m, m, pageRect.right - pageRect.left - 2 * m, m + rowHeight);
        std::vector<UView*> views;
        for (GPreference* item : items)
        {
            GPreferenceValue* value = cmCast<GPreferenceValue>(item);
            UView* view = value ? preferencecontrols::createControl(*value, row) : item->createEditor(row);
            if (!view)
                continue;
            item->setTouched(true);
            views.push_back(view);
            // Rows follow the real height of each view: from top 10, a view 25 high and margin 10
            // put the next row at 45.
            row.offset(0, view->getHeight() + m);
        }
        if (views.empty())
            return nullptr;
        auto* page = new UView(FTypes::Rect(0, 0, 10, 10), nullptr);
        for (UView* view : views)
            page->addChild(view);
        page->sizeToFit(m, m);
        return page;
    }
    if (!own)
        return nullptr;
    UView* view = own->createEditor(pageRect);
    if (view)
        own->setTouched(true);
    return view;
}

// The old page leaves the frame but stays in pageCache, so coming back to its entry shows the same
// controls again and not newly built ones. Title, page and, where needed, window size then follow
// the new entry.
void GPreferenceEditor::selectionChanged()
{
    GTreeEntry* entry = viewer->getFocusEntry();
    const URect client = pageFrame->getClientRect();
    const FTypes::Rect pageRect(client.left, client.top, client.right, client.bottom);
    if (currentPage)
    {
        pageFrame->removeChild(currentPage);
        currentPage->release();
        currentPage = nullptr;
        invalidate();
    }
    if (!entry)
    {
        titleDisplay->setText("");
        GTreeEntry* first = nullptr;
        auto find = [&first](GTreeEntry* candidate)
        {
            // walkBelow cannot be stopped early, so the test on first keeps the earliest match.
            if (!first && (GPreferenceManager::preferenceOf(candidate) || hasChildWithItem(candidate)))
                first = candidate;
        };
        walkBelow(tree ? tree->getRoot() : nullptr, find);
        if (first)
        {
            viewer->selectEntry(first, false, true);
            // Recurses only if the viewer really took the selection; otherwise the focus could
            // still be null and the calls would repeat without end.
            if (viewer->getFocusEntry() == first)
                selectionChanged();
        }
        return;
    }

    FString path;
    FString title;
    // Drops the first part of the path: "Root-Audio-Input" becomes "Audio-Input". A path without a
    // dash leaves the title empty.
    if (tree && tree->getPath(entry, path, '-', nullptr))
    {
        const int32_t dash = path.findChar('-');
        if (dash >= 0)
            title = FString(path.substring(dash + 1));
    }
    titleDisplay->setText(commandText(title));
    UScheme* defaults = UScheme::getMainScheme();
    UScheme* scheme = getScheme();
    const UFont titleFont = scheme ? *scheme->getFont(kTitleFont) : UFont();
    const int32_t titleWidth = UFont::measureTextWidth(titleFont, commandText(title)) +
                               2 * (defaults ? defaults->getMetric(UScheme::kMetricMargin) : 0);
    titleLack = std::max(0, titleWidth - titleDisplay->getWidth());

    UView* page = nullptr;
    bool grow = true;
    const auto cached = pageCache.find(entry);
    if (cached == pageCache.end())
    {
        page = buildPage(entry, pageRect);
        if (!page)
        {
            UScheme* global = UScheme::getCurrentScheme();
            const int32_t inset = global ? global->getMetric(UScheme::kMetricMargin) : 0;
            page = new ULabel(FTypes::Rect(inset, inset, inset + 200, inset + 20), translated("Select an entry..."),
                              kLabelAlignment, ULabel::kAutoWidth);
        }
        // The cache takes over the creating reference. The hint label is cached too, so buildPage
        // is not tried again for that entry.
        pageCache[entry] = CmRef<UView>::adopt(page);
    }
    else
    {
        page = cached->second.get();
        // A page with this attachment follows the frame. While it was out of the frame the window
        // may have changed size, so it takes the present size and needs no growth.
        if (page->getAttachment() == kAttachMask)
        {
            page->setRect(pageRect, false);
            grow = false;
        }
    }
    if (grow)
    {
        const FTypes::Rect frame = page->getRect();
        // A page 420 wide at left 5 in a frame 400 wide lacks 25; a title that lacks 40 would win.
        // A negative result means there is room, and the window is not made smaller for it.
        const int32_t lackWidth = std::max(frame.right - frame.left + pageRect.left - pageFrame->getWidth(), titleLack);
        const int32_t lackHeight = frame.bottom - frame.top + pageRect.top - pageFrame->getHeight();
        if (lackWidth > 0 || lackHeight > 0)
        {
            setSize(FTypes::Point(getWidth() + std::max(0, lackWidth), getHeight() + std::max(0, lackHeight)));
            if (lackHeight > 0)
                GTreeViewerBase::stopTracking();
        }
    }
    // This reference goes with the page's time in the frame and is released when the page is taken
    // out; the cache keeps its own.
    page->addRef();
    pageFrame->addChild(page);
    currentPage = page;
}

// Walks the whole tree, so pages opened earlier and no longer shown are applied too. The walk
// itself does not clear the marks.
void GPreferenceEditor::applyTouched()
{
    auto apply = [](GTreeEntry* entry)
    {
        GPreference* item = GPreferenceManager::preferenceOf(entry);
        if (item && item->isTouched())
            item->apply();
    };
    walkBelow(tree ? tree->getRoot() : nullptr, apply);
}

void GPreferenceEditor::resetShownPage()
{
    GTreeEntry* entry = viewer ? viewer->getFocusEntry() : nullptr;
    if (!entry)
        return;
    if (GPreference* item = GPreferenceManager::preferenceOf(entry))
    {
        if (!item->isValueItem())
            item->resetToDefaults();
        return;
    }
    // Takes the direct value children only, the ones buildPage stacks on this folder's page.
    for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        if (GPreference* item = GPreferenceManager::preferenceOf(child); item && item->isValueItem())
            item->resetToDefaults();
}

// Tree view and window change their width by the same amount, so switching off undoes the widths
// of switching on. The calls must therefore alternate: a second "on" would widen both again.
void GPreferenceEditor::setStoreMarkedOnly(bool on)
{
    if (!treeView || !viewer)
        return;
    // The former state is put back at the end, so a caller that already defers drawing keeps doing
    // so.
    const bool wasDeferred = isDrawingDeferred();
    setDeferDrawing(true);
    GPreferenceManager* manager = GPreferenceManager::get();
    // Taken before the header and columns change, so any effect these have on the view's size is
    // overwritten by setRect below.
    FTypes::Rect treeRect = treeView->getRect();
    const int32_t change = on ? kStoreColumnWidth : -kStoreColumnWidth;
    if (on)
    {
        CmRef<UColumnList> columns = CmRef<UColumnList>::adopt(new UColumnList);
        // The first column starts as wide as the tree's data but at least 50: data 180 wide gives
        // 180, data 30 wide gives 50.
        columns->addColumn(std::max(kMinimumColumnWidth, viewer->getWidth()), translated("Preferences"),
                           kMinimumColumnWidth);
        columns->addColumn(kStoreColumnWidth, translated("Store"), kStoreColumnWidth);
        // The scroll view shows a header only with its title option.
        treeView->addOptions(kStoreHeaderOptions);
        treeView->setColumns(columns.get());
        treeView->showColumnHeader(true);
        viewer->setOptions(viewer->getOptions() | kStoreViewerOptions);
        informer->setFlags(informer->getFlags() & ~kInformerStoreHiddenBit);
    }
    else
    {
        // The header and the columns go: the tree is one column again.
        treeView->setHeaderView(nullptr);
        treeView->removeOptions(kStoreHeaderOptions);
        treeView->setColumns(nullptr);
        treeView->showColumnHeader(false);
        viewer->setOptions(viewer->getOptions() & ~kStoreViewerOptions);
        informer->setFlags(informer->getFlags() | kInformerStoreHiddenBit);
    }
    if (manager)
        manager->setStoreMarkedOnly(on);
    treeRect.right += change;
    treeView->setRect(treeRect, false);
    setSize(FTypes::Point(getWidth() + change, getHeight()));
    setDeferDrawing(wasDeferred);
    invalidate();
}

int32_t GPreferenceEditor::handleMessage(FMessage* message)
{
    // While the dialog is open, the File command "Preferences" closes it and counts as handled;
    // other messages go on to the base class.
    if (message && message->isName("Interpret"))
        if (GAction* action = cmCast<GAction>(message->getObject("Action")))
            if (isSameCommandText(action->getCategory(), "File") && isSameCommandText(action->getName(), "Preferences"))
            {
                close();
                return 1;
            }
    return UModalDialog::handleMessage(message);
}

// The viewer is recognised by its pointer before the cast, and messages from it other than 1 end
// here. Any other subject must be a value, and its tag picks the action.
void GPreferenceEditor::update(CmObject* subject, int32_t message)
{
    if (subject && subject == viewer)
    {
        if (message == 1 && pageFrame)
            selectionChanged();
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    if (!value)
        return;
    switch (value->getTag())
    {
        case kOk:
        case kApply:
            applyTouched();
            // Apply leaves the dialog open and saves no file here. OK saves preferences and
            // defaults only after the values were applied, so that the files get the new ones.
            if (value->getTag() == kOk)
            {
                if (GPreferenceManager* manager = GPreferenceManager::get())
                    manager->saveAllToFile();
                if (FDefaultPool* pool = FDefaultPool::get())
                    pool->save(false);
                close();
            }
            break;
        // Cancel only closes: it does not take back here what an earlier Apply has done.
        case kCancel:
            close();
            break;
        case kDefaults:
            resetShownPage();
            break;
        case kStore:
            // presetValue is made only when presets are enabled, together with the controls that
            // send these tags.
            if (presetValue)
                presetValue->store(nullptr);
            break;
        case kRename:
            if (presetValue)
                presetValue->rename();
            break;
        case kDelete:
            if (presetValue)
                presetValue->remove();
            break;
        case kStoreMarkedOnly:
            setStoreMarkedOnly(value->getValue() > 0);
            break;
        default:
            break;
    }
}
