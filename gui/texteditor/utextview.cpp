/*
 * Draws the view's name as text and, when the editable option is set, lets the user edit or copy
 * it. Text arrives from the constructor, from a followed value through update, or from the modal
 * edit dialog; the last two end in setName, which repaints if the text differs. Drawing works on a
 * local copy, so a shortened display leaves the stored text whole for editing and copying.
 */
#include "gui/texteditor/utextview.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/utextblock.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/texteditor/utexteditordialog.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UTextView, UView)

namespace
{

UTranslatableText editTitle = {"Edit"};
UTranslatableText copyTitle = {"Copy"};
constexpr int32_t kLabelFont = 1;
// truncateTextToWidth's mode that keeps the start and the end.
constexpr int32_t kShortenMiddle = 1;

UFont labelFont()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    UFont* font = scheme ? scheme->getFont(kLabelFont) : nullptr;
    return font ? *font : UFont();
}

}  // namespace

UTextView::UTextView() = default;

UTextView::UTextView(const FTypes::Rect& frame, const char* text, int32_t options, UValue* given)
    : UView(frame, text), font(labelFont()), options(options)
{
    if (!given)
        return;
    // The value must be stored before update is called, since update ignores a subject other than
    // the stored one; otherwise the view would miss the value's initial text.
    value = CmRef<UValue>::retain(given);
    update(given, UValue::kChanged);
    given->addDependent(this);
}

UTextView::~UTextView()
{
    if (value)
        value->removeDependent(this);
}

CmObject* UTextView::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // If there is a value, the copy registers itself with the same one and takes its text from
    // there. The controller is shared as a plain pointer.
    UTextView* copy = new UTextView(getRect(), getName().text(), options, value.get());
    copy->editRect = editRect;
    copy->font = font;
    copy->controller = controller;
    return copy;
}

void UTextView::setName(const char* text)
{
    if (getName().compareCString(text ? text : "") == 0)
        return;
    UView::setName(text);
    redrawRect(getClientRect());
}

void UTextView::update(CmObject* subject, int32_t message)
{
    if (subject != value.get() || message != UValue::kChanged)
        return;
    FString text;
    value->toString(text);
    setName(text.text() ? text.text() : "");
}

bool UTextView::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    port.setFont(font);
    const URect rect(0, 0, getWidth(), getHeight());
    FString text;
    text.assignCString(getName().text() ? getName().text() : "");
    // Shortened around the middle, keeping the text's start and end.
    if (options & kShorten)
        truncateTextToWidth(port, text, rect, kShortenMiddle);
    // The editable bit is masked out of the options before they are narrowed for drawing: 0x3001
    // becomes 0x2001.
    drawTextBlock(port, text.text() ? text.text() : "", rect, font, static_cast<int16_t>(options & ~kEditable));
    return true;
}

bool UTextView::redrawRect(const FTypes::Rect& rect)
{
    invalidateRect(rect);
    if (isVisible() && !isDrawingDeferred())
        if (UWindow* window = cmCast<UWindow>(getWindow()))
            window->redraw();
    return true;
}

bool UTextView::onSizeChanged(const FTypes::Rect& oldSize)
{
    const bool result = UView::onSizeChanged(oldSize);
    // A change of height alone forces no redraw here: from 100 by 20 to 100 by 40 the widths are
    // equal.
    if (!getName().isEmpty() && oldSize.right - oldSize.left != getWidth())
        redrawRect(getClientRect());
    return result;
}

bool UTextView::onMouseDown(const FTypes::Point& where)
{
    if (!(options & kEditable))
        return UView::onMouseDown(where);
    URect r = editRect;
    if (r.isEmpty())
        r = getClientRect();
    UTextEditorDialog* dialog = new UTextEditorDialog(r, getTranslatedText(editTitle), 0);
    dialog->setFont(font);
    dialog->setText(getName().text() ? getName().text() : "");
    dialog->runModal();
    // The new text is set before the controller hears of it, so the handler can read it from the
    // view. The message goes out even when the accepted text equals the old one. It lives on the
    // stack, so a handler must not keep it.
    if (!dialog->isCancelled())
    {
        setName(dialog->getText());
        if (controller)
        {
            FMessage message("Text Edit");
            message.setObject("TextView", this, 0);
            controller->handleMessage(&message);
        }
    }
    dialog->dispose();
    return true;
}

int32_t UTextView::handleMessage(FMessage* message)
{
    if (!(options & kEditable) || !message)
        return 0;
    if (message->isName("ContextMenu"))
    {
        if (UContextMenu* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
            menu->addCommandItem(getTranslatedText(copyTitle), static_cast<int32_t>(kCopyCommand), this);
        return 2;
    }
    if (message->isName("MenuSelect") && message->getInt("Tag") == kCopyCommand)
    {
        CmString* text = new CmString(getName().text() ? getName().text() : "");
        if (UClipboard* clipboard = UClipboard::get())
        {
            clipboard->clear();
            clipboard->add(text);
        }
        // Gives up the reference from new, also when there was no clipboard to take the text.
        text->release();
        return 1;
    }
    return 0;
}
