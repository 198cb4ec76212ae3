/*
 * Shows the service manager's components as table rows and turns clicks into starting or stopping
 * a service or opening an address. The constructor collects the rows once, setView passes their
 * number to the view, and drawing, clicking and pointer movement look the component up again
 * through getRow. Those three also share isAddress, so the text drawn as a link is the text that
 * shows the link cursor and opens. Two hooks install createServicesView as the manager's view
 * factory and put the previous one back at the end.
 */
#include "gui/tables/uservicesmatrixdef.h"

#include <algorithm>
#include <cstring>

#include "base/geometry/ftypesrect.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufont.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "io/components/registry/fcomponentdescription.h"
#include "io/components/services/fservicemanager.h"

CM_DEFINE_CLASS(UServicesMatrixDef, UMatrixDef)

namespace
{

// The column titles, in column order.
UTranslatableText columnTitles[UServicesMatrixDef::kColumnCount] = {
    {"Active"}, {"Name"}, {"Vendor"}, {"File"}, {"Path"}, {"Website"}, {"Contact"}, {"Version"},
};
UTranslatableText failedText{"The Component failed to initialize!"};

// These prefixes are cut for display only; clickCell hands the browser the full column text.
constexpr const char* kWebPrefix = "http://";
constexpr const char* kMailPrefix = "mailto:";

// The scheme of the table: the given one (the current one for null), else a
// default scheme made for the purpose (the caller holds it while it uses the
// fonts).
CmRef<UScheme> tableScheme(UScheme* given = nullptr)
{
    // A scheme that already exists belongs to someone else and gets an additional reference, while
    // a new one is adopted with the reference it was created with. The caller can therefore drop
    // the result the same way in both cases.
    if (UScheme* current = given ? given : UScheme::getCurrentScheme())
        return CmRef<UScheme>::retain(current);
    // Colours and fonts are filled in before the scheme is returned, because the callers fetch a
    // font from it at once.
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    scheme->initFonts();
    return scheme;
}

// The column chooses the test, so a web address that turns up in, say, the vendor column is plain
// text.
bool isAddress(const char* text, int32_t column)
{
    if (column == UServicesMatrixDef::kWebsiteColumn)
        return GHTMLBrowser::isValidURL(text);
    return column == UServicesMatrixDef::kContactColumn && GHTMLBrowser::isValidMailAddress(text);
}

// An address cell's text as the cell shows it: the web address (column 5)
// without a leading "http://", the mail address (column 6) without a leading
// "mailto:".
const char* shownAddress(const char* text, int32_t column)
{
    if (!text)
        return "";
    const char* prefix = column == UServicesMatrixDef::kWebsiteColumn ? kWebPrefix : kMailPrefix;
    if (std::strncmp(text, prefix, std::strlen(prefix)) == 0)
        return text + std::strlen(prefix);
    return text;
}

// The service manager's table, installed with the toolkit and removed again
// at its end.
FServiceManager::ViewFactory previousFactory = nullptr;
bool factoryInstalled = false;

bool installServicesView()
{
    // A second install without this test would store our own factory as the previous one, and
    // removal would then put it back instead of the original.
    if (!factoryInstalled)
    {
        previousFactory = FServiceManager::setViewFactory(&UServicesMatrixDef::createServicesView);
        factoryInstalled = true;
    }
    return true;
}

bool removeServicesView()
{
    // Without an earlier install previousFactory is still null, and restoring it would wipe out
    // whatever factory is set.
    if (factoryInstalled)
    {
        FServiceManager::setViewFactory(previousFactory);
        factoryInstalled = false;
    }
    return true;
}

// Defining these two objects is what ties the functions to start-up and shutdown; nothing here
// calls them directly.
FInitializer servicesViewInstall(&installServicesView, "UServicesView", nullptr);
FTerminator servicesViewRemove(&removeServicesView, "UServicesView");

}  // namespace

UServicesMatrixDef::UServicesMatrixDef()
{
    if (FServiceManager* manager = FServiceManager::getInstance())
        manager->collectServices(rows);
}

// The cast is unchecked and relies on collectServices putting nothing but component descriptions
// into rows.
FComponentDescription* UServicesMatrixDef::getRow(int32_t row) const
{
    if (row < 0 || row >= rows.getCount())
        return nullptr;
    return static_cast<FComponentDescription*>(rows.at(row));
}

// A null view skips the row count but still has to reach the base class.
void UServicesMatrixDef::setView(UMatrixView* view)
{
    if (view)
        view->setRowCount(rows.getCount());
    UMatrixDef::setView(view);
}

void UServicesMatrixDef::drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row)
{
    FComponentDescription* description = getRow(row);
    if (!description || column < 0 || column >= kColumnCount)
        return;
    // This reference keeps the scheme alive until the cell is drawn, which matters when it was
    // made just for this call.
    CmRef<UScheme> scheme = tableScheme(getScheme());
    const UFont font(*scheme->getFont(kCellFont));
    device.setFont(font);
    if (column == kActiveColumn)
    {
        // The box fills the cell but for a one-pixel margin; the mark only
        // while the service is available.
        const int32_t side = std::min(rect.right - rect.left, rect.bottom - rect.top) - 2;
        // A cell 40 pixels wide and 16 high gets a box of min(40, 16) - 2 = 14 pixels.
        UScheme::drawCheckBox(*scheme, device, rect, false, UColor::UColorNamed(UColor::kBlack), side);
        if (description->isAvailable())
            UScheme::drawCheckMark(device, rect, UColor::UColorNamed(UColor::kBlack));
        return;
    }
    const char* text = description->getColumnText(column);
    if (column == kWebsiteColumn || column == kContactColumn)
    {
        if (isAddress(text, column))
        {
            UFont link(font);
            link.setStyle(kLinkStyle);
            UMatrixView* view = getView();
            // On a selected row the link keeps the cell font's own colour and only the style marks
            // it. Without a view the row counts as unselected.
            if (!view || !view->isRowSelected(row))
                link.setColor(scheme->getColor(kLinkColor));
            device.setFont(link);
        }
        // The prefix goes only after the address test, which needs the full text. Text that failed
        // the test is shortened too, but keeps the cell font.
        text = shownAddress(text, column);
    }
    device.drawTextInRect(text, rect, UDrawDevice::kAlignLeft, kTextInset);
}

// True says that the row exists, not that something happened: a click on a name or version cell
// also returns true.
bool UServicesMatrixDef::activateCell(const URect&, int32_t column, int32_t row, bool)
{
    if (!getRow(row))
        return false;
    clickCell(column, row);
    return true;
}

void UServicesMatrixDef::clickCell(int32_t column, int32_t row)
{
    FComponentDescription* description = getRow(row);
    if (!description)
        return;
    const char* text = description->getColumnText(column);
    if (column == kActiveColumn)
        toggleService(description, row);
    else if (column == kWebsiteColumn && isAddress(text, column))
    {
        if (GHTMLBrowser* browser = GHTMLBrowser::getInstance())
            browser->openURL(text);
    }
    else if (column == kContactColumn && isAddress(text, column))
    {
        if (GHTMLBrowser* browser = GHTMLBrowser::getInstance())
            browser->mailTo(text, description->getName());
    }
}

// The flag is switched first and switched back if the manager refuses. A failed start thus runs
// from false to true, then through the alert back to false.
void UServicesMatrixDef::toggleService(FComponentDescription* description, int32_t row)
{
    FServiceManager* manager = FServiceManager::getInstance();
    if (!manager)
        return;
    const bool wasOn = description->isAvailable();
    description->setAvailable(!wasOn);
    if (wasOn)
    {
        // A service that refuses to stop keeps running and stays checked.
        if (!manager->stopService(*description->getClassID()))
            description->setAvailable(true);
    }
    else if (!manager->startService(*description->getClassID()))
    {
        UAlert::showNoteAlert(getTranslatedText(failedText));
        description->setAvailable(false);
    }
    // Saving comes after any switch back, so the defaults receive the outcome and not the attempt.
    manager->saveAvailability();
    if (UMatrixView* view = getView())
        view->redrawRow(row);
}

bool UServicesMatrixDef::onMouseOverCell(int32_t column, int32_t row)
{
    UMatrixView* view = getView();
    if (!view)
        return false;
    FComponentDescription* description = getRow(row);
    if (description && isAddress(description->getColumnText(column), column))
    {
        // The cache hands out a reference, which the controller takes over.
        UCursor* cursor = UCursor::getCursor(kLinkCursor);
        // If the view refuses the cursor, the reference is still ours and would leak without this
        // release.
        if (cursor && !view->setCursor(cursor))
            cursor->release();
    }
    else
        view->setCursor(nullptr);
    return true;
}

// The local reference frees the definition on the early return. After that, detach hands it to the
// view, which also takes over the column list. The columns are built in a statement of their own
// because they read the definition's rows, which the local reference no longer reaches once
// detached.
CmObject* UServicesMatrixDef::createServicesView(const FTypes::Rect& rectangle)
{
    CmRef<UServicesMatrixDef> definition = CmRef<UServicesMatrixDef>::adopt(new UServicesMatrixDef);
    if (definition->getRowCount() == 0)
        return nullptr;
    UColumnList* columns = buildServicesColumns(definition->rows);
    auto* view = new UMatrixView(rectangle, kViewOptions, definition.detach(), columns, kHeaderHeight, 0);
    view->setAttachment(UView::kAttachMask);
    return view;
}

UColumnList* buildServicesColumns(const CmContainer& descriptions)
{
    CmRef<UScheme> scheme = tableScheme();
    const UFont headerFont(*scheme->getFont(UServicesMatrixDef::kHeaderFont));
    // This is the font drawCell uses, so measured and drawn widths agree. Addresses are measured
    // with their prefix, which leaves them some spare room.
    const UFont cellFont(*scheme->getFont(UServicesMatrixDef::kCellFont));
    auto* columns = new UColumnList(UColumnList::kMove | UColumnList::kSize);
    const char* active = getTranslatedText(columnTitles[UServicesMatrixDef::kActiveColumn]);
    const int32_t activeWidth = UFont::measureTextWidth(headerFont, active) + UServicesMatrixDef::kColumnPadding;
    columns->addColumn(activeWidth, active, activeWidth);
    // Columns are added in the order of columnTitles, which is also the order of the column
    // constants that drawCell and clickCell test.
    for (int32_t column = 1; column < UServicesMatrixDef::kColumnCount; ++column)
    {
        int32_t width = 0;
        for (int32_t row = 0; row < descriptions.getCount(); ++row)
        {
            const auto* description = static_cast<const FComponentDescription*>(descriptions.at(row));
            const int32_t textWidth = UFont::measureTextWidth(cellFont, description->getColumnText(column));
            // A widest text of 92 pixels gives a column of 100. Without descriptions the width
            // stays 0.
            width = std::max(width, textWidth + UServicesMatrixDef::kColumnPadding);
        }
        columns->addColumn(width, getTranslatedText(columnTitles[column]), width);
    }
    return columns;
}
