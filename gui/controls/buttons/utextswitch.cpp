/*
 * Puts a caption on a switch and lets a double click edit it in place. The caption lives in the
 * view's name and is copied from textValue at construction and when the editor closes. Editing
 * runs in a fixed order: onMouseDown() opens the field, the field's change notice reaches
 * update(), which posts a message, and handleMessage() closes the field. Drawing derives one
 * pressed look from value and hilite flag, then paints film strip or face, and the caption last.
 */
#include "gui/controls/buttons/utextswitch.h"

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/fstring.h"
#include "gui/controls/buttons/captionfit.h"
#include "gui/drawing/ubrush.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UTextSwitch, USwitch)

namespace
{

// Scheme colours and fonts of the caption.
constexpr int32_t kButtonFaceColor = 0;
constexpr int32_t kLabelColor = 20;
constexpr int32_t kLabelInactiveColor = 21;
constexpr int32_t kOnOffPressedElement = 6;

UTextSwitch::EditorMaker editorMaker = nullptr;

// The CmRef takes over the reference the new object is born with, so no extra one is left to
// release.
CmRef<UStringValue> newCaptionSource(const char* text)
{
    return CmRef<UStringValue>::adopt(new UStringValue(text));
}

}  // namespace

UTextSwitch::EditorMaker UTextSwitch::setEditorMaker(EditorMaker maker)
{
    EditorMaker previous = editorMaker;
    editorMaker = maker;
    return previous;
}

UTextSwitch::UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style, UValue* value,
                         UStringValue* textValue)
    : USwitch(frame, value, bitmap, style), textValue(CmRef<UStringValue>::retain(textValue))
{
    construct();
}

UTextSwitch::UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* text, uint32_t style, UValue* value)
    : USwitch(frame, value, bitmap, style), textValue(newCaptionSource(text))
{
    construct();
}

UTextSwitch::UTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* text, uint32_t style)
    : USwitch(frame, bitmap, style), textValue(newCaptionSource(text))
{
    // Has to come before the colour is set, because it assigns the whole font, colour included.
    construct();
    if (style & 0x3)
        if (UScheme* scheme = UScheme::getCurrentScheme())
            font.setColor(scheme->getColor(kLabelColor));
}

void UTextSwitch::construct()
{
    FString caption;
    if (textValue)
        textValue->toString(caption);
    // The qualified call skips this class's own setName() with its comparison and redraw.
    USwitch::setName(caption.text());
    if (UScheme* scheme = UScheme::getCurrentScheme())
        font = *scheme->getFont(UScheme::kFontLabel);
}

UTextSwitch::~UTextSwitch()
{
    // The field may outlive the switch through other references and must not notify a destroyed
    // dependent.
    if (editControl)
        editControl->removeDependent(this);
    // A posted removal message may still be queued for this object; delivered later, it would
    // reach a destroyed switch.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
}

CmObject* UTextSwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // Bitmap and style are placeholders here; copyTo() fills in the real ones. An open editor is
    // not carried over.
    UTextSwitch* copy = new UTextSwitch(getRect(), nullptr, 0, getValue(), textValue.get());
    copyTo(*copy);
    copy->font = font;
    copy->textOffset = textOffset;
    copy->textAlignment = textAlignment;
    // The constructor took the caption from the shared source, which may have changed since; this
    // puts back the caption actually shown.
    copy->USwitch::setName(getName().text());
    return copy;
}

// ----- in-place editing ------------------------------------------------------------

bool UTextSwitch::openEditor()
{
    if (!editorMaker || editControl || !textValue)
        return false;
    UView* editor = editorMaker(FTypes::Rect(0, 0, getWidth(), getHeight()), textValue.get(), font);
    if (!editor)
        return false;
    // Takes over the maker's reference. With the one added below, the field has two from here: one
    // for editControl and one for the child list.
    editControl = CmRef<UView>::adopt(editor);
    editor->addDependent(this);
    // The switch's child list takes a reference of its own.
    editor->addRef();
    addChild(editor);
    if (UController* controller = UController::get())
        controller->setFocusView(editor);
    return true;
}

void UTextSwitch::closeEditor()
{
    // Several change notices can post several removal messages; those after the first end here.
    if (!editControl)
        return;
    CmRef<UView> editor = std::move(editControl);
    editor->removeDependent(this);
    // Gives back the child list's reference from openEditor(), only if the field really was a
    // child. The local reference goes when the method returns.
    if (removeChild(editor.get()))
        editor->release();
    FString caption;
    textValue->toString(caption);
    setName(caption.text());
}

bool UTextSwitch::onMouseDown(const FTypes::Point& where)
{
    if (!getValue()->isEnabled())
        return true;
    if (getStyle() & kEdit)
    {
        UCarbonEventHandler* events = UCarbonEventHandler::get();
        // The first click of a double click has count 1 and acts as an ordinary press. If no
        // editor opens, the second one does too.
        if (events && events->getClickCount() >= 2 && openEditor())
            return true;
    }
    return USwitch::onMouseDown(where);
}

void UTextSwitch::update(CmObject* subject, int32_t message)
{
    if (editControl && subject == editControl.get())
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->post(static_cast<CmObject*>(this), new FMessage(kRemoveEditControl), true);
        return;
    }
    USwitch::update(subject, message);
}

int32_t UTextSwitch::handleMessage(FMessage* message)
{
    if (message && message->isName(kRemoveEditControl))
    {
        closeEditor();
        return 1;
    }
    return USwitch::handleMessage(message);
}

void UTextSwitch::setName(const char* text)
{
    // Null compares as an empty caption. An unchanged caption causes no redraw.
    if (getName().compareCString(text ? text : "", 0) == 0)
        return;
    USwitch::setName(text);
    redrawRect(getSize());
}

// ----- drawing ---------------------------------------------------------------------

bool UTextSwitch::isPressedLook()
{
    UValue* value = getValue();
    const bool atMax = value->getValue() == value->getMax();
    const bool hilite = (getFlags() & kHilite) != 0;
    const uint32_t kind = getKind();
    // Here a press previews the opposite state: at max and held gives true != true, so the switch
    // looks released; away from max and held it looks pressed. Other kinds look pressed in both
    // cases.
    if (kind == kOnOff || kind == kOn)
        return atMax != hilite;
    return atMax || hilite;
}

void UTextSwitch::drawFace(UDrawPort& port, bool pressed, UColor& captionColor)
{
    UScheme* scheme = getScheme();
    if (!scheme)
        return;
    const uint32_t style = getStyle();
    const URect client = getClientRect();
    // Tested before "no draw", so that option has no effect on a rollover switch.
    if (style & kRollover)
    {
        if ((getFlags() & kMouseOver) || pressed)
        {
            UColor fill = scheme->getColor(kButtonFaceColor);
            if (UScheme* main = UScheme::getMainScheme())
                main->findSkinColor("rolloverButton", fill);
            port.setBrush(UBrush::UBrushFromColor(fill));
            port.fillRect(client);
            const URect bevel(client.left, client.top, client.right - 1, client.bottom - 1);
            scheme->drawBevel(port, bevel, pressed);
        }
        else
        {
            // The only branch that changes the colour; elsewhere the caller's black stays.
            captionColor = scheme->getColor(kLabelColor);
        }
        return;
    }
    if (style & kNoDraw)
        return;
    int32_t element = UScheme::kButtonFace;
    if (pressed)
        element = getKind() == kOnOff ? kOnOffPressedElement : int32_t(UScheme::kButtonFacePressed);
    scheme->drawElement(port, getSize(), element, nullptr);
    // The face was just painted over the view, so the focus frame has to be drawn again on top.
    if (isFocused())
        showFocus(true);
}

bool UTextSwitch::draw(const FTypes::Rect& update)
{
    const bool pressed = isPressedLook();
    if (getBitmap())
        USwitch::draw(update);
    UDrawPort port(this);
    // Black unless the face leaves the caption on the background.
    UColor captionColor = UColor::UColorNamed(UColor::kBlack);
    if (!getBitmap())
        drawFace(port, pressed, captionColor);

    const bool enabled = getValue()->isEnabled();
    const uint32_t style = getStyle();
    // The strip or face is already drawn by now; only the caption is left out.
    if (!enabled && (style & kHideDisabledCaption))
        return true;
    // An 80 by 20 rollover switch of kind "push" with offset 4,0 starts from 4,0 to 84,20; the
    // indent moves the left edge to 7, and a pressed look shifts it all to 8,1 to 85,21.
    URect textRect(0, 0, getWidth(), getHeight());
    textRect.offset(textOffset.x, textOffset.y);
    if (style & kRollover)
        textRect.left += kRolloverIndent;
    const uint32_t kind = getKind();
    if ((kind == kPush || kind == kButton) && pressed)
        textRect.offset(1, 1);
    // Overrides whatever colour drawFace() chose.
    if (!enabled)
        if (UScheme* scheme = getScheme())
            captionColor = scheme->getColor(kLabelInactiveColor);
    // A copy, so that the colour and mode set for this draw do not alter the stored font.
    UFont captionFont(font);
    captionFont.setColor(captionColor);
    captionFont.setMode(0);
    port.setFont(captionFont);
    if (textOffset.x != 0)
        textAlignment |= UDrawDevice::kAlignLeft;
    if (textOffset.y != 0)
        textAlignment |= UDrawDevice::kAlignTop;
    port.drawTextInRect(getName().text(), textRect, textAlignment, 0);
    return true;
}

bool UTextSwitch::redrawRect(const FTypes::Rect& rect)
{
    // A rollover switch paints no face away from the pointer, so the background has to be redrawn
    // first or the old bevel and caption would remain.
    if (!(getStyle() & kRollover))
        return USwitch::redrawRect(rect);
    return redrawThroughWindow(rect);
}

bool UTextSwitch::sizeToFit(int32_t, int32_t)
{
    if (getBitmap() || getName().isEmpty())
        return true;
    // A caption 60 pixels wide asks for a switch width of 85.
    const int32_t needed = UFont::measureTextWidth(font, getName().text()) + kCaptionPadding;
    return CaptionFit::growToWidth(*this, needed);
}
