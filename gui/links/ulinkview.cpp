/*
 * Builds link views and turns a click on one into a message for the process-wide browser object.
 * The two factories create the view with its link and add a label or an image as child.
 * onMouseDown then reads the stored link, chooses between a mail and a web request and posts it,
 * so nothing opens inside the mouse handler. The label pointer is set by createTextLink alone and
 * decides whether setName has an effect.
 */
#include "gui/links/ulinkview.h"

#include "gui/controls/uimage.h"
#include "gui/cursors/ucursor.h"
#include "gui/fonts/ufont.h"
#include "gui/links/ghtmlbrowser.h"
#include "gui/schemes/uscheme.h"
#include "gui/text/ulabel.h"

CM_DEFINE_CLASS_RECORD(
    ULinkView, UView, []() -> CmObject* { return new ULinkView; }, 0)

namespace
{

constexpr const char kMailPrefix[] = "mailto:";
// Must equal the length of kMailPrefix: it limits the comparison and also tells how many
// characters to skip.
constexpr int32_t kMailPrefixLength = 7;

}  // namespace

ULinkView::ULinkView(const FTypes::Rect& frame, const char* text) : UView(frame)
{
    setLink(text);
}

CmObject* ULinkView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    auto* copy = new ULinkView(getRect(), link.text());
    // Calls the base version on purpose: the override passes the name to the label, which the copy
    // lacks, so the name would be lost.
    copy->UView::setName(getName().text());
    return copy;
}

void ULinkView::setLink(const char* text)
{
    link = text ? text : "";
    // Taken from link and not from text, so a null argument reaches the tool-tip as "".
    setTooltip(link.text());
}

ULinkView* ULinkView::createTextLink(const FTypes::Rect& frame, const char* text, const char* link)
{
    // Children are placed relative to the view: a frame of (10, 20, 110, 40) gives (0, 0, 100,
    // 20).
    const FTypes::Rect inner(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    auto* label = new ULabel(inner, text, ULabel::kDefaultAlignment, ULabel::kAutoWidth);
    UFont font = label->getFont();
    // The link colour of the built-in scheme, whatever skin is loaded.
    UScheme builtIn;
    builtIn.initColors();
    font.setColor(builtIn.getColor(kLinkColor));
    font.setStyle(kUnderline);
    label->setFont(font);
    // The font must be set before this, since the fitted size depends on it. The view is fitted
    // later, once it has the label as its child.
    label->sizeToFit(0, 0);
    auto* view = new ULinkView(frame, link);
    view->addChild(label);
    // A plain pointer without a reference of its own; the child list keeps the label alive.
    view->label = label;
    view->sizeToFit(0, 0);
    label->setAttachment(kAttachMask);
    return view;
}

ULinkView* ULinkView::createImageLink(const FTypes::Rect& frame, UBitmap* bitmap, const char* link)
{
    auto* view = new ULinkView(frame, link);
    view->addChild(new UImage(FTypes::Rect(0, 0, frame.right - frame.left, frame.bottom - frame.top), bitmap));
    return view;
}

bool ULinkView::onMouseDown(const FTypes::Point& where)
{
    GHTMLBrowser* browser = GHTMLBrowser::getInstance();
    if (!browser || link.isEmpty())
        return UView::onMouseDown(where);
    // The prefix comparison stops at the shorter text: a link shorter than
    // the prefix is no mail link.
    const bool mail = link.length() >= kMailPrefixLength && link.compareCStringN(kMailPrefix, kMailPrefixLength) == 0;
    if (mail)
        GHTMLBrowser::postMailTo(browser, link.text() + kMailPrefixLength);
    else
        GHTMLBrowser::postOpenURL(browser, link.text());
    return true;
}

bool ULinkView::onMouseEnter(const FTypes::Point& where)
{
    UView::onMouseEnter(where);
    return adjustCursor(where);
}

bool ULinkView::adjustCursor(const FTypes::Point&)
{
    // The cache hands out a reference, which the controller takes over.
    UCursor* cursor = UCursor::getCursor(kLinkCursor);
    if (!cursor)
        return false;
    const bool shown = setCursor(cursor);
    // The controller takes the reference only on success; after a refusal it is still ours and
    // would leak.
    if (!shown)
        cursor->release();
    return shown;
}

void ULinkView::setName(const char* text)
{
    if (label)
        label->setName(text);
}
