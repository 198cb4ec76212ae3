// The multi-line text editor: the buffer's stored forms, the value and its
// host class, and the editor view in a shown window: text passing, the Edit
// menu's tags, word wrap, find and the order in which keys are taken.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/commands/gcommandmanager.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/ftagnode.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/texteditor/utextfindconroller.h"
#include "platform/clipboard/platformscrap.h"
#include "platform/events/platforminputscript.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/archives/fsimplearchive.h"
#include "base/attributes/fattributes.h"
#include "base/streams/fmemorystream.h"
#include "platform/textedit/platformmultitextedit.h"

namespace
{

// Tests the multi-line text editor at three levels: the buffer and its stored forms, the value
// that carries a buffer, and the view in a shown window. The view edits through a platform engine
// that exists while it is attached to the window; a commit carries the text from there to the
// buffer or value. The tests act from outside, through menu messages, routed keys, scripted mouse
// steps and window events, then read text and selection back with the small helpers. Command
// bindings, the view's key command list and the scrap are shared state, so tests that change them
// also clean them up.
std::string textOf(UTextEditorView* editor)
{
    CmBuffer bytes;
    editor->readText(bytes);
    return bytes.getSize() ? reinterpret_cast<const char*>(bytes.getData()) : "";
}

std::pair<int32_t, int32_t> selectionOf(UTextEditorView* editor)
{
    // Starting from -1 makes outputs that were left unset stand out from a real selection at 0.
    int32_t start = -1;
    int32_t end = -1;
    editor->getSelection(start, end);
    return {start, end};
}

// Sends the editor a menu message as a menu would, with the item number under "Tag". The result is
// 1 when the editor takes the message and 0 when it leaves it to others.
int32_t menu(UTextEditorView* editor, const char* name, int64_t tag)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
    message->setInt("Tag", tag);
    return editor->handleMessage(message.get());
}

TEST(TextEditorBuffer, ArchiveFormIsTheBytesThenCursorAndTwoZeros)
{
    CmRef<UTextEditorBuffer> buffer = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    buffer->setText("ab");
    buffer->setCursor(7);
    FMemoryStream stream;
    {
        FSimpleArchive archive(&stream, true);
        ASSERT_TRUE(buffer->writeToArchive(archive));
    }
    // CmBuffer's form (size, fill position, 3 bytes) then 12 bytes.
    ASSERT_EQ(stream.getSize(), 4 + 4 + 3 + 12);
    // 11 is 4 + 4 + 3, the end of the buffer's own form, so the three integers follow from here.
    // The text takes 3 bytes because "ab" is stored with its closing zero.
    stream.seek(11, 0);
    int32_t trailing[3] = {-1, -1, -1};
    for (int32_t& number : trailing)
        ASSERT_TRUE(stream.readInt32(number));
    // The cursor comes back as 7 although the text has two characters: it is stored as given, not
    // limited to the text.
    EXPECT_EQ(std::vector<int32_t>(trailing, trailing + 3), (std::vector<int32_t>{7, 0, 0}));

    stream.rewind();
    CmRef<UTextEditorBuffer> back = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    FSimpleArchive reader(&stream, false);
    ASSERT_TRUE(back->readFromArchive(reader));
    EXPECT_STREQ(back->getText(), "ab");
    EXPECT_EQ(back->getSize(), 3u);
    EXPECT_EQ(back->getCursor(), 7);

    // A stream cut inside the trailing integers is an error, not a cursor.
    FMemoryStream cut(stream.getData(), 4 + 4 + 3 + 6);
    FSimpleArchive shortReader(&cut, false);
    CmRef<UTextEditorBuffer> partial = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    // The cut stream still holds the text and the whole cursor 7, but just 2 of the 4 bytes of the
    // next integer. Reading must fail, and the 3 set here must survive, so the cursor may be taken
    // over only after the three integers have been read.
    partial->setCursor(3);
    EXPECT_FALSE(partial->readFromArchive(shortReader));
    EXPECT_EQ(partial->getCursor(), 3);
}

TEST(TextEditorBuffer, AttributesKeepWhatTheyDoNotCarry)
{
    CmRef<UTextEditorBuffer> source = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    source->setText("hello");
    source->setCursor(4);
    FAttributes full;
    ASSERT_TRUE(source->writeToAttributes(full));
    // Five letters and the closing zero.
    EXPECT_EQ(full.getBinarySize("Data"), 6u);
    EXPECT_EQ(full.getInt64("Cursor"), 4);

    struct Case
    {
        bool withData;
        bool withCursor;
        const char* text;
        int32_t cursor;
    };
    // The four combinations of the two attributes. The target starts with "kept" and 9, so a
    // missing attribute shows as the old value: with data but no cursor, the result is "hello" and
    // 9. Reading succeeds even when neither is there.
    const Case cases[] = {
        {true, true, "hello", 4}, {false, true, "kept", 4}, {true, false, "hello", 9}, {false, false, "kept", 9}};
    for (const Case& c : cases)
    {
        FAttributes attributes;
        if (c.withData)
            attributes.setBinaryData("Data", source->getData(), source->getSize(), true);
        if (c.withCursor)
            attributes.setInt64("Cursor", 4);
        CmRef<UTextEditorBuffer> target = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
        target->setText("kept");
        target->setCursor(9);
        EXPECT_TRUE(target->readFromAttributes(attributes));
        EXPECT_STREQ(target->getText(), c.text) << c.withData << c.withCursor;
        EXPECT_EQ(target->getCursor(), c.cursor) << c.withData << c.withCursor;
    }
}

TEST(TextEditorValue, HostClassCreatesAValueWithItsOwnBuffer)
{
    // The registrations must have run before findClass can find the class by its id.
    FHostClasses::runRegistrations();
    EXPECT_EQ(kTextEditorValueHostClassId, FUID(0x9CB036D5, 0xD1F34E26, 0x908E80AD, 0x78962E01));
    FUnknown* made = FHostClasses::findClass(kTextEditorValueHostClassId.getBytes());
    ASSERT_NE(made, nullptr);
    UTextEditorValue* value = cmCast<UTextEditorValue>(castToClass(made, "UTextEditorValue"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(value->getBuffer(), nullptr);
    FString text;
    value->toString(text);
    EXPECT_TRUE(text.isEmpty());
    // The test owns the object that findClass made. value and its buffer belong to that object, so
    // they must not be used after this.
    made->release();
}

class TextEditorTest : public controltest::ControlWindow
{
protected:
    // Puts a 200 by 100 editor into the window, which gives it its engine. With no buffer passed,
    // the plain constructor is used. A test that takes the editor out with removeChild must also
    // release it, as it then holds the reference.
    UTextEditorView* addEditor(int32_t options, UTextEditorBuffer* buffer = nullptr)
    {
        UTextEditorView* editor =
            buffer ? UTextEditorView::UTextEditorViewWithBuffer(FTypes::Rect(10, 10, 210, 110), buffer, options)
                   : new UTextEditorView(FTypes::Rect(10, 10, 210, 110), options);
        window->addChild(editor);
        return editor;
    }

    // As a member it is in place from before SetUp until after TearDown, so text is measured at 10
    // pixels a character for the whole life of the window.
    texttest::FixedMeasurer measurer;
};

TEST_F(TextEditorTest, TextPassesBetweenBufferAndEngine)
{
    CmRef<UTextEditorBuffer> buffer = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    buffer->setText("first\rsecond");
    buffer->setCursor(3);
    controltest::ValueRecorder recorder;
    UTextEditorView* editor = addEditor(UTextEditorView::kSyncOnFocus, buffer.get());
    cmCast<UTextEditorValue>(editor->getValue())->setController(&recorder, 0, false);
    ASSERT_NE(editor->getEngine(), nullptr);
    EXPECT_EQ(buffer->getView(), editor);
    EXPECT_EQ(textOf(editor), "first\rsecond");
    // The buffer's cursor becomes the caret when the editor is attached.
    EXPECT_EQ(editor->getSelectionStart(), 3);

    editor->setText("");
    EXPECT_EQ(editor->getDataSize(), 0);
    EXPECT_EQ(textOf(editor), "");

    // Typing, then losing the focus, commits to the buffer and tells the controller.
    controller->setFocusView(editor);
    EXPECT_TRUE(editor->isHandlingKeys());
    for (char c : std::string("new"))
        controller->routeKeyDown(UKeyCode(c));
    // Neither setText nor the typed keys have reached the buffer: they change the engine's text,
    // and the buffer waits for a commit.
    EXPECT_STREQ(buffer->getText(), "first\rsecond");
    UTextEditorView* other = addEditor(0);
    // With kSyncOnFocus, moving the focus away is what commits. The buffer gets the text and the
    // caret after "new", and the controller hears of it once, not once for each key.
    controller->setFocusView(other);
    EXPECT_FALSE(editor->isHandlingKeys());
    EXPECT_STREQ(buffer->getText(), "new");
    EXPECT_EQ(buffer->getCursor(), 3);
    EXPECT_EQ(recorder.announced.size(), 1u);

    // The value's text form reaches the view; the buffer follows on the next commit.
    editor->getValue()->fromString("from value");
    EXPECT_EQ(textOf(editor), "from value");
    EXPECT_STREQ(buffer->getText(), "new");
    // The recorder is a local object, so the value must forget it before the test ends.
    cmCast<UTextEditorValue>(editor->getValue())->setController(nullptr, 0, false);
    window->removeChild(editor);
    editor->release();
    // The buffer outlives the view here, so the view has to clear the buffer's pointer to it when
    // it goes away.
    EXPECT_EQ(buffer->getView(), nullptr);
}

TEST_F(TextEditorTest, PlainValuesPassTheirTextForm)
{
    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("plain"));
    UTextEditorView* editor = UTextEditorView::UTextEditorViewWithValue(FTypes::Rect(10, 10, 210, 110), value.get(), 0);
    window->addChild(editor);
    EXPECT_EQ(textOf(editor), "plain");
    // A plain string value has no editor buffer, so setBuffer is refused and the text travels as
    // the value's string form, written back by commitToValue.
    EXPECT_EQ(editor->getBuffer(), nullptr);
    EXPECT_FALSE(editor->setBuffer(nullptr, false));
    editor->setText("edited");
    editor->commitToValue();
    FString text;
    value->toString(text);
    EXPECT_STREQ(text.text(), "edited");
}

TEST_F(TextEditorTest, EditMenuTagsActOnTheEngine)
{
    UTextEditorView* editor = addEditor(0);
    editor->setText("hello world");
    // The editor answers for the eight tags from 8 to 15; 16 is the first one past them.
    for (int64_t tag = 8; tag <= 15; ++tag)
        EXPECT_EQ(menu(editor, "MenuCanSelect", tag), 1) << tag;
    EXPECT_EQ(menu(editor, "MenuCanSelect", 16), 0);

    // Selects " world", the space included, so deleting leaves "hello". The steps build on each
    // other: undo brings back the 11 characters that the select-all check then counts.
    editor->setSelection(5, 11);
    EXPECT_EQ(menu(editor, "MenuSelect", UTextEditorView::kDeleteTag), 1);
    EXPECT_EQ(textOf(editor), "hello");
    EXPECT_EQ(menu(editor, "MenuSelect", UTextEditorView::kUndoTag), 1);
    EXPECT_EQ(textOf(editor), "hello world");
    EXPECT_EQ(menu(editor, "MenuSelect", UTextEditorView::kSelectAllTag), 1);
    EXPECT_EQ(selectionOf(editor), std::make_pair(0, 11));
    EXPECT_EQ(menu(editor, "MenuSelect", UTextEditorView::kSelectNoneTag), 1);
    EXPECT_EQ(selectionOf(editor), std::make_pair(0, 0));
    EXPECT_EQ(menu(editor, "MenuSelect", 99), 1);  // unknown tags do nothing

    // Detached, the view has no engine and leaves the menu to the control.
    window->removeChild(editor);
    EXPECT_EQ(editor->getEngine(), nullptr);
    EXPECT_EQ(menu(editor, "MenuCanSelect", 8), 0);
    editor->release();
}

TEST_F(TextEditorTest, WordWrapDropsTheHorizontalBarAndWrapsLines)
{
    const std::string longLine = "aaaa bbbb cccc dddd eeee ffff gggg";  // 340 pixels
    // The line of 34 characters is wider than the 200 pixel editor. Without wrapping it stays one
    // line and needs the horizontal bar; with wrapping it breaks into several and the bar goes.
    for (int32_t options : {0, UTextEditorView::kWordWrap, UTextEditorView::kWordWrap | UTextEditorView::kBorder})
    {
        UTextEditorView* editor = addEditor(options);
        editor->setText(longLine.c_str());
        PlatformMultiTextEdit* engine = editor->getEngine();
        ASSERT_NE(engine, nullptr);
        const bool wrap = (options & UTextEditorView::kWordWrap) != 0;
        EXPECT_EQ(engine->hasHorizontalBar(), !wrap);
        EXPECT_EQ(engine->layoutLines().size() > 1, wrap) << options;
        if (options & UTextEditorView::kBorder)
        {
            // Inset by 2, then 2 narrower and shorter still.
            EXPECT_EQ(engine->getFrame().right - engine->getFrame().left, 200 - 6);
        }
        // Each round adds an editor at the same place, so the previous one has to go first.
        window->removeChild(editor);
        editor->release();
    }
}

TEST_F(TextEditorTest, TheNativeViewTakesClicksDragsBarsAndLineKeys)
{
    // Twenty lines, the first 40 units wide (404 pixels with the insets):
    // ten pixels a unit, seven lines and 189 pixels shown, small bars.
    std::string text = "alpha.alpha.alpha.alpha.alpha.alpha.alph\rbravo\rcharlie";
    for (int32_t line = 3; line < 20; ++line)
        text += "\rline" + std::to_string(line);
    struct Step
    {
        // 1 while the button is down, 0 for the release that ends each gesture.
        uint32_t buttons;
        int32_t x, y;  // in the text: x = 2 + 10 x column, y = 12 x row + 6
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        uint8_t key;  // a virtual key after the steps, 0 for none
        uint32_t modifiers;
        // The expected state afterwards. A selStart of -1 skips the selection check, for the cases
        // that just scroll.
        int32_t selStart, selEnd, topLine, leftPixel;
    };
    const int32_t h = 12;  // the engine's line height at the editor's 12 points
    // Offsets count one for each \r: the first line has 40 characters, so "bravo" starts at 41 and
    // "charlie" at 47. A click at x = 32 is column 3, giving 41 + 3 = 44, while x = 38 is nearer
    // column 4 and gives 45. The drag ends at column 4 of "charlie", 47 + 4 = 51. The last line
    // starts at 160 and ends at 166. Paging moves by what is shown: seven lines down, or 189
    // pixels to the right.
    const std::vector<Case> cases = {
        {"click at line 2, column 3", {{1, 32, h + 6}, {0, 32, h + 6}}, 0, 0, 44, 44, 0, 0},
        {"click nearer the next boundary", {{1, 38, h + 6}, {0, 38, h + 6}}, 0, 0, 45, 45, 0, 0},
        {"drag from line 1 to line 3",
         {{1, 12, 6}, {1, 30, h + 6}, {1, 42, 2 * h + 6}, {0, 42, 2 * h + 6}},
         0,
         0,
         1,
         51,
         0,
         0},
        {"shift-click extends", {{1, 12, 6}, {0, 12, 6}}, 0, UKeyCode::kShift, 1, 51, 0, 0},
        {"up from line 3 keeps the column", {{1, 42, 2 * h + 6}, {0, 42, 2 * h + 6}}, 12, 0, 45, 45, 0, 0},
        {"down on the last line goes to the end", {{1, 42, 6 * h + 6}, {0, 42, 6 * h + 6}}, 14, 0, 166, 166, 13, 0},
        {"track below the thumb pages down", {{1, 195, 80}, {0, 195, 80}}, 0, 0, -1, -1, 7, 0},
        {"the thumb follows the pointer", {{1, 195, 10}, {1, 195, 54}, {0, 195, 54}}, 0, 0, -1, -1, 9, 0},
        {"horizontal track right of the thumb", {{1, 150, 95}, {0, 150, 95}}, 0, 0, -1, -1, 0, 189},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UTextEditorView* editor = addEditor(0);
        editor->setText(text.c_str());
        PlatformMultiTextEdit* engine = editor->getEngine();
        ASSERT_NE(engine, nullptr);
        // The y positions in the steps are multiples of h, so another line height would send the
        // clicks to other lines.
        ASSERT_EQ(engine->lineHeight(), h);
        if (c.key == 14)
        {
            // The caret on the last line first.
            engine->setTopLine(13);
        }
        // Shift-click extends from an existing position, so the caret is set to 51 first; the
        // click at 1 then gives the selection 1 to 51.
        if (c.modifiers & UKeyCode::kShift)
            editor->setSelection(51, 51);
        uint64_t time = 0;
        // The whole gesture is queued before the mouse goes down, with rising times, so its moves
        // and release are ready once onMouseDown starts.
        for (const Step& step : c.steps)
            PlatformInputScript::push(at(editor, time += 10, step.buttons, step.x, step.y, c.modifiers));
        press();
        controller->setKeyModifiers(int32_t(c.modifiers));
        EXPECT_TRUE(editor->onMouseDown(FTypes::Point(c.steps[0].x, c.steps[0].y)));
        controller->setKeyModifiers(0);
        // Plays what is left of the script, so no step runs on into the next case.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        // The key goes through the controller and so to the focus view, which the click has just
        // made this editor.
        if (c.key)
            controller->routeKeyDown(UKeyCode(0, c.key, 0));
        if (c.selStart >= 0)
        {
            EXPECT_EQ(selectionOf(editor), std::make_pair(c.selStart, c.selEnd));
        }
        EXPECT_EQ(engine->getTopLine(), c.topLine);
        EXPECT_EQ(engine->getLeftPixel(), c.leftPixel);
        // A click gives the editor the focus even when it lands on a scroll bar.
        EXPECT_EQ(controller->getFocusView(), editor);
        window->removeChild(editor);
        editor->release();
    }
}

TEST_F(TextEditorTest, FindRunsForwardAndFindNextVisitsEachMatch)
{
    UTextEditorView* editor = addEditor(0);
    EXPECT_FALSE(editor->findText("x", 0));  // nothing to search
    // The matches for "cat" without regard to case are at 0, 8 and 12. Each find() repeats the
    // last search from behind the current match, and after the one at 12 it fails and leaves the
    // selection alone.
    editor->setText("cat dog Cat cat");
    editor->setCaret(0);
    EXPECT_TRUE(editor->findText("cat", 0));
    EXPECT_EQ(selectionOf(editor), std::make_pair(0, 3));
    EXPECT_TRUE(editor->find());
    EXPECT_EQ(selectionOf(editor), std::make_pair(8, 11));
    EXPECT_TRUE(editor->find());
    EXPECT_EQ(selectionOf(editor), std::make_pair(12, 15));
    EXPECT_FALSE(editor->find());  // no wrap-around
    EXPECT_EQ(selectionOf(editor), std::make_pair(12, 15));

    editor->setCaret(0);
    EXPECT_TRUE(editor->findText("cat", UTextEditorView::kMatchCase | UTextEditorView::kWholeWord));
    // find() takes no arguments, so it must reuse the options of the last findText as well as its
    // text.
    EXPECT_TRUE(editor->find());
    EXPECT_EQ(selectionOf(editor), std::make_pair(12, 15));  // "Cat" skipped
    // A selection away from any match of "cat" shows that a failed search does not move it.
    editor->setSelection(4, 7);
    EXPECT_FALSE(editor->findText("bird", 0));
    EXPECT_EQ(selectionOf(editor), std::make_pair(4, 7));
    EXPECT_FALSE(editor->findText("", 0));
}

TEST_F(TextEditorTest, CommandKeysComeBeforeTheEngine)
{
    GCommandManager* manager = GCommandManager::instance();
    struct Case
    {
        const char* category;
        const char* name;
        bool extra;
    };
    const Case cases[] = {{"Edit", "Find", false}, {"File", "Save", false}, {"Tools", "Spell", true}};
    UTextEditorView* editor = addEditor(0);
    controller->setFocusView(editor);
    for (const Case& c : cases)
    {
        // The editor looks for Find and Save by itself, but a command such as Spell has to be
        // added to its list before its key is tried ahead of typing.
        if (c.extra)
            UTextEditorView::addKeyCommand(c.category, c.name);
        // The binding is made with the normalized key, while the key press below is passed in as
        // typed; the two must still match.
        UKeyCode key('q');
        key.normalize();
        ASSERT_TRUE(manager->addKeyCommand(c.category, c.name, key));
        // The round before left a "q" in the text, which would spoil the check that nothing was
        // typed.
        editor->setText("");
        EXPECT_TRUE(controller->routeKeyDown(UKeyCode('q')));
        EXPECT_EQ(textOf(editor), "") << c.name << " should have taken the key";
        manager->removeKeyCommandByKey(key);
        // The same key with its binding removed is plain typing again, so it was the command that
        // held it back.
        controller->routeKeyDown(UKeyCode('q'));
        EXPECT_EQ(textOf(editor), "q");
    }
    // The list belongs to the class, not to one editor, so an added command would stay for later
    // tests.
    UTextEditorView::clearKeyCommands();

    // An editing command bound to a key is performed on the engine.
    UKeyCode selectAll('A', 0, UKeyCode::kCommand);
    selectAll.normalize();
    ASSERT_TRUE(manager->addKeyCommand("Edit", "Select All", selectAll));
    editor->setText("abc");
    // Works after the list has been cleared, so the editing commands do not depend on added
    // entries.
    EXPECT_TRUE(editor->onKeyDown(UKeyCode('A', 0, UKeyCode::kCommand)));
    EXPECT_EQ(selectionOf(editor), std::make_pair(0, 3));
    manager->removeKeyCommandByKey(selectAll);
}

TEST_F(TextEditorTest, ServiceAndMenuTrackingEventsNeedTheFocus)
{
    using Event = UTextEditorView::WindowEvent;
    UTextEditorView* editor = addEditor(0);
    editor->setText("copy me");
    editor->setSelection(0, 4);
    std::vector<uint32_t> copyTypes;
    std::vector<uint32_t> pasteTypes;
    // The text is already selected, so the missing focus is the reason for the refusal.
    EXPECT_FALSE(editor->handleWindowEvent(Event::kServiceCopy));  // no handler before the focus
    EXPECT_FALSE(editor->getServiceTypes(copyTypes, pasteTypes));

    controller->setFocusView(editor);
    EXPECT_TRUE(editor->getServiceTypes(copyTypes, pasteTypes));
    EXPECT_EQ(copyTypes, std::vector<uint32_t>{PlatformMultiTextEdit::kTextFlavor});
    EXPECT_EQ(pasteTypes, std::vector<uint32_t>{PlatformMultiTextEdit::kTextFlavor});
    EXPECT_TRUE(editor->handleWindowEvent(Event::kServiceCopy));
    // 7 is the end of "copy me"; setting the caret there also drops the selection.
    editor->setCaret(7);
    EXPECT_FALSE(editor->handleWindowEvent(Event::kServiceCopy));  // nothing selected
    // Emptied first, so that an empty list afterwards shows that no copy type was offered, not
    // that the old entry was left in place.
    copyTypes.clear();
    editor->getServiceTypes(copyTypes, pasteTypes);
    EXPECT_TRUE(copyTypes.empty());
    EXPECT_TRUE(editor->handleWindowEvent(Event::kServicePaste));
    // The paste goes in at the caret and inserts "copy" from the first copy, so the refused second
    // one has left the scrap as it was.
    EXPECT_EQ(textOf(editor), "copy mecopy");

    EXPECT_TRUE(editor->handleWindowEvent(Event::kMenuBeginTracking));
    EXPECT_TRUE(editor->isEditingSuspended());
    EXPECT_TRUE(editor->handleWindowEvent(Event::kMenuEndTracking));
    EXPECT_FALSE(editor->isEditingSuspended());
    // The scrap is shared beyond this editor, so the copied text is removed for the tests that
    // follow.
    ClearCurrentScrap();
}

TEST(TextFindTemplate, EmbeddedTemplateParsesIntoTheDescription)
{
    UIWizard wizard;
    wizard.loadDescriptionText(UTextFindConroller::kTemplateText);
    UIDescription* description = wizard.getDescription();
    ASSERT_NE(description, nullptr);
    FTagNode* found = description->findTemplate(UTextFindConroller::kTemplateName);
    ASSERT_NE(found, nullptr);
    // An assert, not an expect, since the loop below reads five children by index.
    ASSERT_EQ(found->getChildCount(), 5);  // the font element holds the combo box
    // The entry at index 0 is not compared, because the loop expects "label" there; the others
    // must come in this order.
    const char* const names[] = {"", "matchCase", "matchWholeWord", "findNext", "close"};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(found->getChild(i)->getName(), i == 0 ? "label" : names[i]) << i;
    EXPECT_STREQ(found->getChild(0)->getChild(0)->getName(), "findText");
}

}  // namespace
