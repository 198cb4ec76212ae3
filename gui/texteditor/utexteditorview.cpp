/*
 * Edits multi-line text by wrapping a native engine that exists from onAttached to onDetached;
 * outside that time the text lives in the control's value. loadFromValue copies the value into the
 * engine, and commitToValue copies it back when the options, setBuffer or a caller ask for it. The
 * engine holds UTF-16 and the value 8-bit text, so toUnits and fromUnits convert at the border,
 * and selection and find offsets count UTF-16 units. The engine works in window coordinates, while
 * drawing and mouse input arrive in the view's own and are translated.
 */
#include "gui/texteditor/utexteditorview.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/cmbuffer.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/cursors/ucursor.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platforminputscript.h"
#include "platform/text/cfstring.h"
#include "platform/textedit/platformmultitextedit.h"

CM_DEFINE_CLASS_RECORD(UTextEditorView, UControl, nullptr, 0)

namespace
{

constexpr int32_t kEditCursor = 2;  // the cursor cache's I-beam
constexpr uint8_t kLeftArrow = 11;
constexpr uint8_t kRightArrow = 13;

// The list is made on first use, so commands can be added even while other files initialise their
// statics. It is shared by the editor views, not kept per view.
std::vector<std::pair<std::string, std::string>>& extraKeyCommands()
{
    static std::vector<std::pair<std::string, std::string>> commands;
    return commands;
}

// 8-bit text of the program encoding as UTF-16 units; empty when it does not
// convert.
std::u16string toUnits(const char* text)
{
    if (!text || !*text)
        return {};
    FString string;
    string.assignCString(text);
    CFStringRef converted = string.toCFString(FString::getDefaultEncoding());
    if (!converted)
        return {};
    const CFIndex length = CFStringGetLength(converted);
    // Two bytes for each UTF-16 unit: a text of 3 units needs 6. The result is then sized by the
    // bytes really written, used / 2 units.
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * 2);
    CFIndex used = 0;
    CFStringGetBytes(converted, kCFStringEncodingUnicode, 0, bytes.data(), static_cast<CFIndex>(bytes.size()), &used);
    CFRelease(converted);
    std::u16string units(static_cast<size_t>(used) / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

// UTF-16 units as 8-bit text of the program encoding.
void fromUnits(const std::u16string& units, FString& out)
{
    // Cleared first, so that a failed conversion leaves an empty text and not the caller's old
    // one.
    out.assignCString("");
    if (units.empty())
        return;
    CFStringRef string = CFStringCreateWithCharacters(units.data(), static_cast<CFIndex>(units.size()));
    if (!string)
        return;
    out.fromCFString(string, FString::getDefaultEncoding());
    CFRelease(string);
}

// Writes text and its NUL into buffer (size 0 for an empty text).
void storeText(CmBuffer& buffer, const FString& text)
{
    const char* bytes = text.text() ? text.text() : "";
    const uint32_t length = static_cast<uint32_t>(std::strlen(bytes));
    if (length == 0)
    {
        buffer.resize(0);
        return;
    }
    // The same layout as UTextEditorBuffer::setText: "ab" takes 3 bytes, and getText there relies
    // on the last one being the NUL.
    if (buffer.resize(length + 1))
        std::memcpy(buffer.getData(), bytes, length + 1);
}

bool boundTo(const char* category, const char* name, const UKeyCode& key)
{
    GCommandManager* manager = GCommandManager::instance();
    if (!manager)
        return false;
    CmLinkedList bindings;
    manager->collectKeyCommands(category, name, bindings);
    // The key is brought to the same normalised form as a binding's code, so that plain integers
    // can be compared.
    const int32_t code = GKeyCommand::normalizedCode(key);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
        if (GKeyCommand* binding = cmCast<GKeyCommand>(node->element); binding && binding->getCode() == code)
            return true;
    return false;
}

UColor listBackColor()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    // White stands in while there is no current scheme.
    return scheme ? scheme->getColor(UScheme::kListBack) : UColor::UColorRGB16(0xFFFF, 0xFFFF, 0xFFFF);
}

}  // namespace

UTextEditorView::UTextEditorView(const FTypes::Rect& frame, int32_t options)
    : UTextEditorView(frame, static_cast<UValue*>(nullptr), options)
{
}

UTextEditorView* UTextEditorView::UTextEditorViewWithValue(const FTypes::Rect& frame, UValue* value, int32_t options)
{
    return new UTextEditorView(frame, value, options);
}

UTextEditorView* UTextEditorView::UTextEditorViewWithBuffer(const FTypes::Rect& frame, UTextEditorBuffer* buffer,
                                                            int32_t options)
{
    // This local reference ends on return; the control has taken its own by then.
    CmRef<UTextEditorValue> value = CmRef<UTextEditorValue>::adopt(new UTextEditorValue(buffer));
    return new UTextEditorView(frame, value.get(), options);
}

// A null value is replaced by a new UTextEditorValue with an empty buffer. A value of another
// class works too, through toString and fromString, but getBuffer then answers null and no caret
// is stored.
UTextEditorView::UTextEditorView(const FTypes::Rect& frame, UValue* value, int32_t options)
    : UControl(frame, "",
               value ? value : CmRef<UValue>::adopt(new UTextEditorValue).get()),  // the control keeps the only one
      options(options), font(UFont::UFontStandard(1, 12, 0, 0, 1.0f)), background(listBackColor())
{
    // The buffer's pointer back to the view is not counted, so the destructor and setBuffer have
    // to take it back.
    if (UTextEditorBuffer* buffer = getBuffer())
        buffer->setView(this);
    setWantsFocus(true);
}

UTextEditorView::~UTextEditorView()
{
    releaseCapture();
    handlingKeys = false;
    // Another view may have been set on the same buffer since; its pointer must then be left
    // alone.
    if (UTextEditorBuffer* buffer = getBuffer(); buffer && buffer->getView() == this)
        buffer->clearView();
}

void UTextEditorView::releaseCapture()
{
    // The capture is given up only if this view holds it, so that another view's capture is not
    // cancelled.
    if (UController* controller = UController::get(); controller && controller->getCaptureView() == this)
        controller->setCaptureView(nullptr);
}

// ----- text passing --------------------------------------------------------------------

void UTextEditorView::setText(const char* text)
{
    // Without an engine the text is dropped here; onAttached later loads the value's text instead.
    if (!engine)
        return;
    engine->setText(toUnits(text));
    invalidate();
}

void UTextEditorView::readText(CmBuffer& buffer)
{
    // Without an engine the size is 0 as well, so the buffer is emptied just as for an empty text.
    // Callers that must keep the old bytes have to check for the engine first.
    if (getDataSize() <= 0)
    {
        buffer.resize(0);
        return;
    }
    FString text;
    fromUnits(engine->getText(), text);
    storeText(buffer, text);
}

bool UTextEditorView::getSelectedText(CmBuffer& buffer)
{
    if (!engine)
        return false;
    FString text;
    fromUnits(engine->getSelectedText(), text);
    // Appends to what the buffer already holds instead of replacing it; the NUL is added even when
    // nothing is selected.
    buffer.appendString(text.text() ? text.text() : "");
    buffer.appendByte(0);
    return false;
}

UTextEditorBuffer* UTextEditorView::getBuffer()
{
    UTextEditorValue* value = cmCast<UTextEditorValue>(getValue());
    return value ? value->getBuffer() : nullptr;
}

void UTextEditorView::loadFromValue()
{
    UValue* value = getValue();
    if (UTextEditorValue* editorValue = cmCast<UTextEditorValue>(value))
    {
        if (UTextEditorBuffer* buffer = editorValue->getBuffer())
        {
            // The text goes in before the caret, because the saved offset refers to a place in
            // that text. A value without a buffer leaves the engine as it is.
            setText(buffer->getText());
            setCaret(buffer->getCursor());
        }
        return;
    }
    if (!value)
    {
        setText("");
        return;
    }
    FString text;
    value->toString(text);
    setText(text.text() ? text.text() : "");
}

void UTextEditorView::commitToValue()
{
    UValue* value = getValue();
    if (UTextEditorValue* editorValue = cmCast<UTextEditorValue>(value))
    {
        if (UTextEditorBuffer* buffer = editorValue->getBuffer())
        {
            // The buffer is written directly, because this value's fromString would send the text
            // straight back to the view. The value does not notice such a write, so
            // notifyController is called explicitly below.
            readText(*buffer);
            buffer->setCursor(getSelectionStart());
        }
        editorValue->notifyController();
        return;
    }
    if (!value)
        return;
    CmBuffer text;
    readText(text);
    value->fromString(text.getSize() > 0 ? reinterpret_cast<const char*>(text.getData()) : "");
}

bool UTextEditorView::setBuffer(UTextEditorBuffer* buffer, bool commitFirst)
{
    UTextEditorValue* value = cmCast<UTextEditorValue>(getValue());
    if (!value)
        return false;
    // The commit has to run while the value still refers to the old buffer; later it would put the
    // old text into the new one.
    if (commitFirst)
        commitToValue();
    // Done before the value lets go of the old buffer, since that may have been the last reference
    // to it.
    if (UTextEditorBuffer* old = value->getBuffer(); old && old->getView() == this)
        old->clearView();
    value->setBuffer(buffer);
    if (buffer)
        buffer->setView(this);
    loadFromValue();
    return true;
}

// ----- font ------------------------------------------------------------------------------

int32_t UTextEditorView::faceOfStyle(int32_t style)
{
    // The low three bits keep their places and the four higher ones are rearranged. For example,
    // style 0x51 gives 0x01, then 0x20 for its 0x10 and 0x10 for its 0x40, together 0x31, which
    // setFont reads as bold and condensed.
    int32_t face = style & 0x7;
    if (style & 0x10)
        face |= 0x20;
    if (style & 0x20)
        face |= 0x40;
    if (style & 0x40)
        face |= 0x10;
    if (style & 0x80)
        face |= 0x08;
    return face;
}

void UTextEditorView::setFont(const UFont& newFont)
{
    // Stored even without an engine, since onAttached applies it later. The engine's measurer
    // points at this member, so it measures in the new font from here on.
    font = newFont;
    if (!engine)
        return;
    const int32_t face = faceOfStyle(font.getStyle());
    PlatformTextLayout::Style style;
    style.fontId = font.getFontId();
    style.size = static_cast<float>(font.getSize());
    style.bold = (face & 0x1) != 0;
    style.italic = (face & 0x2) != 0;
    style.underline = (face & 0x4) != 0;
    style.condensed = (face & 0x20) != 0;
    style.extended = (face & 0x40) != 0;
    style.color = PlatformRGBColor{font.getColor().getRed(), font.getColor().getGreen(), font.getColor().getBlue()};
    engine->setStyle(style);
    invalidate();
}

// ----- find ------------------------------------------------------------------------------

bool UTextEditorView::findText(const char* text, int32_t flags)
{
    // The text and flags are kept, so that a later find() on its own repeats the search.
    findString.assignCString(text ? text : "");
    findFlags = flags;
    return find();
}

bool UTextEditorView::find()
{
    if (!engine || findString.isEmpty())
        return false;
    const std::u16string what = toUnits(findString.text());
    if (what.empty())
        return false;
    const bool matchCase = (findFlags & kMatchCase) != 0;
    const bool wholeWord = (findFlags & kWholeWord) != 0;
    const int32_t start = engine->getSelectionStart();
    const int32_t end = engine->getSelectionEnd();
    // For example, in "abab" with "ab" selected from 0 to 2, the first search for "ab" answers 0
    // again and the second, starting at 1, answers 2.
    int32_t found = engine->find(what, start, matchCase, wholeWord);
    // Searching from the selection start finds the selected match again:
    // move past it so that finding again visits the next one.
    if (found == start && end > start && end - start == static_cast<int32_t>(what.size()))
        found = engine->find(what, start + 1, matchCase, wholeWord);
    // When nothing is found the selection stays where it was.
    if (found < 0)
        return false;
    engine->setSelection(found, found + static_cast<int32_t>(what.size()));
    engine->showSelection();
    invalidate();
    return true;
}

// ----- selection -------------------------------------------------------------------------

void UTextEditorView::setSelection(int32_t start, int32_t end)
{
    if (!engine)
        return;
    engine->setSelection(start, end);
    invalidate();
}

int32_t UTextEditorView::getSelectionStart()
{
    return engine ? engine->getSelectionStart() : 0;
}

void UTextEditorView::getSelection(int32_t& start, int32_t& end)
{
    if (!engine)
        return;
    start = engine->getSelectionStart();
    end = engine->getSelectionEnd();
}

int32_t UTextEditorView::getDataSize()
{
    // In bytes of UTF-16, not of the stored 8-bit text: 5 units answer 10.
    return engine ? engine->getLength() * 2 : 0;
}

void UTextEditorView::addKeyCommand(const char* category, const char* name)
{
    extraKeyCommands().emplace_back(category ? category : "", name ? name : "");
}

void UTextEditorView::clearKeyCommands()
{
    extraKeyCommands().clear();
}

// ----- keys and menu commands --------------------------------------------------------------

bool UTextEditorView::performEditCommand(int64_t tag)
{
    if (!engine)
        return false;
    switch (tag)
    {
        case kUndoTag:
            engine->undo();
            break;
        case kRedoTag:
            engine->redo();
            break;
        case kCutTag:
            engine->cut();
            break;
        case kCopyTag:
            engine->copy();
            break;
        case kPasteTag:
            if (PlatformMultiTextEdit::isScrapPastable())
                engine->paste();
            break;
        case kDeleteTag:
            engine->clear();
            break;
        case kSelectAllTag:
            engine->selectAll();
            break;
        case kSelectNoneTag:
            engine->setSelection(0, 0);
            break;
        default:
            // An unknown tag counts as handled but changes nothing, so the redraw is skipped.
            // False means just that there is no engine.
            return true;
    }
    invalidate();
    return true;
}

bool UTextEditorView::takeCommandKey(const UKeyCode& key)
{
    static const char* const managerCommands[][2] = {{"Edit", "Find"}, {"Edit", "Find Next"}, {"File", "Save"}};
    bool managed = false;
    for (const auto& command : managerCommands)
        managed = managed || boundTo(command[0], command[1], key);
    for (const auto& command : extraKeyCommands())
        managed = managed || boundTo(command.first.c_str(), command.second.c_str(), key);
    // managed can be true only if boundTo found a manager, so the instance is not null here. If
    // the manager declines the key, the edit commands below still get their turn.
    if (managed && GCommandManager::instance()->dispatchKeyStroke(key))
        return true;

    static const struct
    {
        const char* name;
        int64_t tag;
    } editCommands[] = {{"Undo", kUndoTag},   {"Redo", kRedoTag}, {"Copy", kCopyTag},
                        {"Paste", kPasteTag}, {"Cut", kCutTag},   {"Select All", kSelectAllTag}};
    // These are carried out on this view's engine directly and do not pass through the manager.
    for (const auto& command : editCommands)
        if (boundTo("Edit", command.name, key))
            return performEditCommand(command.tag);
    return false;
}

bool UTextEditorView::onKeyDown(const UKeyCode& key)
{
    // The normalised copy serves the command lookup; the focus handling and the engine get the key
    // as it was pressed. Commands come first, so a bound key is not typed into the text.
    UKeyCode normal = key;
    normal.normalize();
    if (takeCommandKey(normal))
        return true;
    if (!engine)
        return false;
    // The left and right arrows skip the controller's focus handling, so they reach the engine.
    // Other keys are offered to the controller first and go no further if it takes them.
    if (key.virtualKey != kLeftArrow && key.virtualKey != kRightArrow)
        if (UController* controller = UController::get(); controller && controller->handleFocusKey(key))
            return true;
    // The 8-bit character is converted through the program encoding, and its first unit is what
    // gets typed. A key without a character passes 0 and is told apart by its virtual key.
    const std::u16string unit = key.character ? toUnits(std::string(1, key.character).c_str()) : std::u16string();
    // Codes from kFirstCharacterKey on are sent as 0, leaving the character to say what was typed.
    const uint8_t virtualKey = key.virtualKey >= UKeyCode::kFirstCharacterKey ? 0 : key.virtualKey;
    if (!engine->injectKey(unit.empty() ? char16_t(0) : unit[0], virtualKey, key.modifiers))
        return false;
    engine->showSelection();
    invalidate();
    return true;
}

bool UTextEditorView::handleWindowEvent(WindowEvent event)
{
    // handlingKeys is set between onFocus and onLostFocus, so an editor without the focus leaves
    // window events to others.
    if (!engine || !handlingKeys)
        return false;
    switch (event)
    {
        case WindowEvent::kMenuBeginTracking:
            // Set for the time a menu is tracked. onLostFocus clears it too, in case the focus
            // goes before the end event arrives.
            editingSuspended = true;
            return true;
        case WindowEvent::kMenuEndTracking:
            editingSuspended = false;
            return true;
        case WindowEvent::kServiceCopy:
            return engine->copy();
        case WindowEvent::kServicePaste:
            engine->paste();
            invalidate();
            return true;
    }
    return false;
}

bool UTextEditorView::getServiceTypes(std::vector<uint32_t>& copyTypes, std::vector<uint32_t>& pasteTypes)
{
    if (!engine || !handlingKeys)
        return false;
    pasteTypes.push_back(PlatformMultiTextEdit::kTextFlavor);
    // Pasting is offered whenever the editor has the focus, copying only while something is
    // selected.
    if (engine->hasSelection())
        copyTypes.push_back(PlatformMultiTextEdit::kTextFlavor);
    return true;
}

int32_t UTextEditorView::handleMessage(FMessage* message)
{
    if (engine && message)
    {
        if (message->isName("MenuCanSelect"))
        {
            const int64_t tag = message->getInt("Tag");
            // The edit tags are treated as one unbroken range, so a new one has to lie between
            // kUndoTag and kSelectNoneTag to be enabled in the menu.
            if (tag >= kUndoTag && tag <= kSelectNoneTag)
                return 1;
        }
        else if (message->isName("MenuSelect"))
        {
            performEditCommand(message->getInt("Tag"));
            return 1;
        }
    }
    return UControl::handleMessage(message);
}

void UTextEditorView::update(CmObject* subject, int32_t message)
{
    // A change of the value made elsewhere reloads the text, which replaces typing that was not
    // yet committed.
    if (subject == getValue() && message == UValue::kChanged)
        loadFromValue();
}

// ----- drawing and mouse --------------------------------------------------------------------

bool UTextEditorView::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    const URect bounds = getClientRect();
    if (options & kBorder)
    {
        UPen pen = UPen::UPenFromColor(UColor::UColorRGB16(0, 0, 0));
        pen.setWidth(2);
        port.setPen(pen);
        port.frameRect(bounds);
    }
    // A view without an engine shows its border at most.
    if (!engine)
        return true;
    // The engine's scroll view, text area and bars in this view's
    // coordinates.
    FTypes::Point origin(0, 0);
    // The engine's rectangles are in window coordinates, so the view's own origin there is
    // subtracted: with the view at 100, 50, an engine edge at 102 becomes 2.
    localToWindow(origin);
    const auto local = [&origin](const PlatformMultiTextEdit::Rect& r)
    { return URect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y); };
    const URect text = local(engine->getTextRect());
    const URect frame = local(engine->getFrame());
    port.setBrush(UBrush::UBrushFromColor(background));
    port.fillRect(text);

    const std::vector<PlatformMultiTextEdit::Line> lines = engine->layoutLines();
    const std::u16string& units = engine->getText();
    const int32_t selStart = engine->getSelectionStart();
    const int32_t selEnd = engine->getSelectionEnd();
    // At least 1, so that a font of size 0 does not stack the lines on one spot.
    const int32_t lineHeight = std::max(1, font.getSize());
    // The horizontal scroll offset moves the text left: scrolled by 30, a line starts 30 pixels
    // before its normal place and the clip cuts off the rest.
    const int32_t left = text.left + PlatformMultiTextEdit::kTextInset - engine->getLeftPixel();
    int32_t top = text.top;
    URect savedClip;
    port.getClipRect(savedClip);
    // The text is clipped to its own area, within the clip already set, so that long or
    // half-visible lines do not run into the bars. The saved clip returns before the bars are
    // drawn, as they lie outside the text.
    URect textClip = text;
    textClip.intersect(savedClip);
    port.setClipRect(textClip);
    port.setFont(font);
    // Starts at the first line scrolled into view and stops below the text area, so a long text
    // costs drawing only for the visible lines.
    for (size_t i = static_cast<size_t>(engine->getTopLine()); i < lines.size() && top < text.bottom; ++i)
    {
        const PlatformMultiTextEdit::Line& line = lines[i];
        // The selected part of the line, highlighted behind the text.
        const int32_t from = std::max(selStart, line.start);
        // The overlap of selection and line: for a line starting at 10 with 5 units and a
        // selection from 12 to 20, from is 12 and to is 15. The 2 units before it are measured to
        // find x0, and the 3 selected ones give the width. A line outside the selection has from
        // >= to.
        const int32_t to = std::min(selEnd, line.start + line.length);
        if (from < to)
        {
            const int32_t x0 = left + engine->measure(units.substr(static_cast<size_t>(line.start),
                                                                   static_cast<size_t>(from - line.start)));
            const int32_t x1 =
                x0 + engine->measure(units.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
            port.setBrush(UBrush::UBrushFromColor(UColor::UColorRGB16(0xB400, 0xD500, 0xFF00)));
            port.fillRect(URect(x0, top, x1, std::min(top + lineHeight, text.bottom)));
        }
        FString shown;
        fromUnits(units.substr(static_cast<size_t>(line.start), static_cast<size_t>(line.length)), shown);
        // An empty line draws nothing but still moves top down, which keeps its place on screen.
        // The baseline lies a quarter of the line height above the line's bottom: 9 below top for
        // a height of 12.
        if (!shown.isEmpty())
            port.drawText(shown.text(), UPoint(left, top + lineHeight - lineHeight / 4));
        top += lineHeight;
    }
    port.setClipRect(savedClip);

    // The scroll bars: a track with a thumb for the part shown.
    const UColor track = UColor::UColorRGB16(0xE800, 0xE800, 0xE800);
    const UColor thumb = UColor::UColorRGB16(0xA000, 0xA000, 0xA000);
    port.setBrush(UBrush::UBrushFromColor(track));
    port.fillRect(local(engine->getVerticalTrack()));
    port.setBrush(UBrush::UBrushFromColor(thumb));
    port.fillRect(local(engine->getVerticalThumb()));
    if (engine->hasHorizontalBar())
    {
        port.setBrush(UBrush::UBrushFromColor(track));
        // The track is derived from what the text area leaves free at the bottom of the engine's
        // frame.
        port.fillRect(URect(frame.left, text.bottom, frame.right, frame.bottom));
        port.setBrush(UBrush::UBrushFromColor(thumb));
        port.fillRect(local(engine->getHorizontalThumb()));
    }
    return true;
}

bool UTextEditorView::onMouseDown(const FTypes::Point& where)
{
    UController* controller = UController::get();
    // Holding the capture is the sign of having the focus, since onFocus takes it and onLostFocus
    // gives it back; a view that has it is not focused again.
    if (engine && controller && controller->getCaptureView() != this)
        controller->setFocusView(this);
    if (!engine || !controller)
        return UControl::onMouseDown(where);
    // The native view takes the click: it places the caret or selects, or
    // scrolls by its bars, following the pointer while the button is down.
    CmRef<UTextEditorView> hold = CmRef<UTextEditorView>::retain(this);
    const auto toWindow = [this](FTypes::Point point)
    {
        localToWindow(point);
        return point;
    };
    const FTypes::Point start = toWindow(where);
    const bool extend = (controller->getKeyModifiers() & UKeyCode::kShift) != 0;
    // kNone means that the click hit no part of the engine, so the base class gets it with the
    // view's own coordinates.
    if (engine->mouseDown(start.x, start.y, extend) == PlatformMultiTextEdit::MousePart::kNone)
        return UControl::onMouseDown(where);
    redraw();
    // The earlier tracking state is remembered and put back after the loop instead of being set to
    // false.
    const bool wasTracking = controller->isMouseTracking();
    controller->setMouseTracking(true);
    PlatformInputScript::TrackingGuard guard;
    FTypes::Point last = where;
    while (engine && getMouseButtons() != 0 && guard.pass() && controller->processEvents() != 0)
    {
        FTypes::Point now;
        getMousePosition(now);
        // A pointer that has not moved causes neither a drag call nor a redraw.
        if (now.x == last.x && now.y == last.y)
            continue;
        last = now;
        const FTypes::Point inWindow = toWindow(now);
        engine->mouseDragged(inWindow.x, inWindow.y);
        redraw();
    }
    // Events processed in the loop can detach the view, which drops the engine.
    if (engine)
        engine->mouseUp();
    controller->setMouseTracking(wasTracking);
    return true;
}

bool UTextEditorView::onMouseMove(const FTypes::Point&)
{
    // The editing cursor appears only while there is an engine to type into; onMouseLeave resets
    // it with null.
    if (UController* controller = UController::get(); engine && controller)
        controller->setCursor(UCursor::getCursor(kEditCursor), this);
    return true;
}

bool UTextEditorView::onMouseEnter(const FTypes::Point& where)
{
    return onMouseMove(where);
}

bool UTextEditorView::onMouseLeave(const FTypes::Point&)
{
    if (UController* controller = UController::get())
        controller->setCursor(nullptr, this);
    return true;
}

// ----- focus -------------------------------------------------------------------------------

void UTextEditorView::onFocus()
{
    // Without an engine key handling stays off, so callers set the focus after the view is
    // attached, as UTextEditorDialog::onAttached does.
    if (engine)
        handlingKeys = true;
    if (UController* controller = UController::get())
        controller->setCaptureView(this);
}

void UTextEditorView::onLostFocus()
{
    // Commits before the flags are cleared and the base class hears of the lost focus. The text
    // editor dialog and panel call this method directly to get that effect.
    if (options & kSyncOnFocus)
        commitToValue();
    if (engine)
    {
        handlingKeys = false;
        editingSuspended = false;
    }
    UControl::onLostFocus();
    releaseCapture();
}

// ----- the native views ----------------------------------------------------------------------

void UTextEditorView::placeEngine()
{
    if (!engine)
        return;
    // The engine's frame is in window coordinates, so it has to be worked out again whenever the
    // view moves or changes size; onMoved and onSizeChanged do that.
    FTypes::Point origin(0, 0);
    localToWindow(origin);
    PlatformMultiTextEdit::Rect frame{origin.x, origin.y, origin.x + getWidth(), origin.y + getHeight()};
    if (options & kBorder)
    {
        frame.left += 2;
        frame.top += 2;
        frame.right -= 4;
        frame.bottom -= 4;
    }
    engine->setFrame(frame);
}

bool UTextEditorView::onAttached(UView* parent)
{
    // An engine needs a window. Attaching to a parent that is in none makes no engine, and being
    // attached again with one present keeps it.
    if (!engine && getWindow())
    {
        // Starts with an empty rectangle, which placeEngine replaces at once.
        engine = std::make_unique<PlatformMultiTextEdit>(PlatformMultiTextEdit::Rect{}, (options & kWordWrap) != 0,
                                                         (options & kNormalScrollBars) != 0);
        placeEngine();
        // The measurer keeps a pointer to the member, not a copy, so it follows later setFont
        // calls; the engine belongs to this view and goes with it.
        const UFont* shown = &font;
        // The engine measures in the control's font, as the view draws it.
        engine->setMeasurer(
            [shown](const std::u16string& units)
            {
                FString converted;
                fromUnits(units, converted);
                return UFont::measureTextWidth(*shown, converted.text() ? converted.text() : "");
            });
        engine->setBackground(PlatformRGBColor{background.getRed(), background.getGreen(), background.getBlue()});
        // Applies the font that was stored before the engine existed. A copy is passed because
        // setFont assigns its argument to the member itself.
        setFont(UFont(font));
        // The text comes last, when the frame, measurer and style it is laid out with are in
        // place.
        loadFromValue();
    }
    return UControl::onAttached(parent);
}

bool UTextEditorView::onDetached(UView* parent)
{
    // Commits while the engine still exists; after the reset readText would hand an empty text to
    // the value.
    if ((options & kSyncOnDetach) && engine)
        commitToValue();
    handlingKeys = false;
    engine.reset();
    releaseCapture();
    return UControl::onDetached(parent);
}

bool UTextEditorView::onMoved()
{
    placeEngine();
    return UControl::onMoved();
}

bool UTextEditorView::onSizeChanged(const FTypes::Rect& oldSize)
{
    const bool changed = oldSize.right - oldSize.left != getWidth() || oldSize.bottom - oldSize.top != getHeight();
    // A change of position alone is left to onMoved.
    if (changed)
        placeEngine();
    return UControl::onSizeChanged(oldSize);
}
