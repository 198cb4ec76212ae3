// The text view: redrawing only on a new text, following a value, the
// shortening with "...", and the editable view's dialog, message, context
// menu and copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/cmbuffer.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/uclipboard.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/texteditor/utexteditordialog.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/texteditor/utextview.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Counts the redraw requests and passes them on, so the view behaves as usual while the test sees
// how often it asks to be drawn.
class CountingTextView : public UTextView
{
public:
    using UTextView::UTextView;
    bool redrawRect(const FTypes::Rect& rect) override
    {
        ++redraws;
        return UTextView::redrawRect(rect);
    }
    int32_t redraws = 0;
};

// Records the messages a controller receives.
class MessageLog : public CmObject
{
public:
    // Notes the name of each message and the view it carries; entries with the same index in both
    // lists belong together. A null name is kept as an empty text, and a message without a view
    // leaves null.
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName() ? message->getName() : "");
        views.push_back(message->getObject("TextView"));
        return 1;
    }
    std::vector<std::string> names;
    std::vector<CmObject*> views;
};

// Checks a view bound to a value: where its text comes from, when it asks to be redrawn, how it
// follows a change, and that it gives the value back.
TEST(TextView, RedrawsOnlyForANewTextAndFollowsItsValue)
{
    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("from value"));
    // The text given is empty, so the name checked below must come from the value.
    CmRef<CountingTextView> view =
        CmRef<CountingTextView>::adopt(new CountingTextView(FTypes::Rect(0, 0, 100, 20), "", 0, value.get()));
    EXPECT_STREQ(view->getName().text(), "from value");
    // Later counts are compared with this one, so redraws before this point do not matter.
    const int32_t before = view->redraws;
    view->setName("same");
    view->setName("same");
    // The first "same" differs from "from value" and costs one redraw; the second changes nothing
    // and costs none.
    EXPECT_EQ(view->redraws, before + 1);
    // With this set, the change is announced inside fromString and the view's name can be checked
    // on the next line.
    value->setSyncNotify(true);
    value->fromString("changed");
    EXPECT_STREQ(view->getName().text(), "changed");
    const int32_t held = value->getRefCount();
    // Clears the test's reference to the view. The count falling by one shows that the view was
    // destroyed and let go of the value it held.
    view = nullptr;
    EXPECT_EQ(value->getRefCount(), held - 1);  // the value lives on for its other holders
}

TEST(TextView, ShortensAWideTextAroundItsMiddleOnlyWhenAsked)
{
    // The recording device measures 7 pixels a byte.
    struct Case
    {
        int32_t options;
        const char* text;
        int32_t width;
        const char* drawn;
    };
    // The long text has 24 characters, 24 * 7 = 168 pixels, too wide for 80. "A ra...text" has 11
    // and takes 77; a twelfth would need 84. "Seventh" needs 49 and stays whole even at a width of
    // 30.
    const Case cases[] = {
        {UTextView::kShorten, "A rather long label text", 80, "A ra...text"},
        {0, "A rather long label text", 80, "A rather long label text"},
        {UTextView::kShorten, "Short", 80, "Short"},
        // Seven characters or fewer stay whole, however wide.
        {UTextView::kShorten, "Seventh", 30, "Seventh"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new device for each case, so that the recorded calls belong to that case alone.
        CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
        CmRef<UView> root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 400, 100)));
        // The device is set on the root, and the child added below draws through it.
        root->setDrawDevice(device.get());
        UTextView* view = new UTextView(FTypes::Rect(0, 0, c.width, 40), c.text, c.options, nullptr);
        root->addChild(view);
        view->draw(URect(0, 0, c.width, 40));
        // Joins all the text calls, so the check does not depend on whether the text is drawn in
        // one piece or several.
        std::string drawn;
        for (const RecordingDrawDevice::Call& call : device->callsNamed("drawText"))
            drawn += call.text;
        EXPECT_EQ(drawn, c.drawn);
    }
}

// Provides a shown window for the views and a way to edit one through its dialog. title and shown
// hold what the latest edit saw and are overwritten by the next.
class EditableTextViewTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        dialogtest::DialogFixture::SetUp();
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "texts");
        window->show();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the window goes before the base fixture it was
        // opened under.
        window->dispose();
        dialogtest::DialogFixture::TearDown();
    }
    // Clicks the view; while its dialog runs, the editor gets text (none:
    // left as it opened) and the button of tag is pressed. The dialog's
    // title and the text its editor opened with are kept.
    void editWith(UTextView* view, const char* text, int32_t tag)
    {
        const uint64_t now = PlatformClock::nowNanos() / 1000000;
        // Queued before the click, because onMouseDown runs the dialog and returns after it has
        // closed.
        at(now + 50,
           [this, text, tag]
           {
               // The view makes the dialog itself, so it has to be looked up as the modal window
               // in front.
               UTextEditorDialog* dialog = cmCast<UTextEditorDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               title = dialog->getTitle();
               CmBuffer opened;
               dialog->getEditor()->readText(opened);
               // The bytes are read as a zero-ended text; an empty buffer gives "" without its
               // data pointer being used.
               shown = opened.getSize() > 0 ? reinterpret_cast<const char*>(opened.getData()) : "";
               if (text)
                   dialog->getEditor()->setText(text);
               UModalDialog::findControlByTag(dialog, tag)->getValue()->setValueAndNotify(1);
           });
        EXPECT_TRUE(view->onMouseDown(FTypes::Point(5, 5)));
        PlatformEventLoop::reset();
        actions.clear();
    }

    texttest::FixedMeasurer measurer;
    UDocWindow* window = nullptr;
    std::string title;
    std::string shown;
};

// OK without typing, Cancel after typing and Cancel without typing must all leave the text as it
// was. OK after typing, the one combination that changes it, has a test of its own.
TEST_F(EditableTextViewTest, TheDialogOpensWithTheTextAndOnlyAnEditChangesIt)
{
    struct Case
    {
        const char* typed;
        int32_t tag;
    };
    const Case cases[] = {{nullptr, 1}, {"typed", -1}, {nullptr, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed ? c.typed : "untouched") + (c.tag == 1 ? ", OK" : ", Cancel"));
        UTextView* view = new UTextView(FTypes::Rect(10, 10, 200, 40), "before", UTextView::kEditable, nullptr);
        window->addChild(view);
        editWith(view, c.typed, c.tag);
        EXPECT_EQ(shown, "before") << "the editor shows the view's text";
        EXPECT_STREQ(view->getName().text(), "before");
    }
}

// Runs the same edit twice, cancelled and then accepted. The cancelled one must leave both the
// text and the controller's log untouched, so whatever the log holds at the end comes from the
// accepted one.
TEST_F(EditableTextViewTest, AcceptedEditSetsTheTextAndTellsTheController)
{
    MessageLog log;
    UTextView* view = new UTextView(FTypes::Rect(10, 10, 200, 40), "old text", UTextView::kEditable, nullptr);
    view->setController(&log);
    window->addChild(view);

    editWith(view, "new text", -1);
    EXPECT_EQ(title, "Edit");
    EXPECT_STREQ(view->getName().text(), "old text");
    EXPECT_TRUE(log.names.empty());

    editWith(view, "new text", 1);
    EXPECT_STREQ(view->getName().text(), "new text");
    // Exactly one message is sent for an accepted edit, and it carries the edited view itself.
    EXPECT_EQ(log.names, std::vector<std::string>{"Text Edit"});
    EXPECT_EQ(log.views, std::vector<CmObject*>{view});
}

// Asks the same of a plain and of an editable view: first for its menu entries, then for the copy
// command.
TEST_F(EditableTextViewTest, ContextMenuOffersCopyOnlyWhenEditable)
{
    for (int32_t options : {0, UTextView::kEditable})
    {
        UTextView* view = new UTextView(FTypes::Rect(10, 10, 200, 40), "copied text", options, nullptr);
        window->addChild(view);
        CmRef<UContextMenu> contextMenu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
        FMessage ask("ContextMenu");
        // The menu travels in the message, and the view adds its entries to that very object.
        ask.setObject("ContextMenu", contextMenu.get(), 0);
        // The editable view answers 2 and has added one item; the plain one answers 0 and leaves
        // the menu empty.
        EXPECT_EQ(view->handleMessage(&ask), options ? 2 : 0);
        EXPECT_EQ(contextMenu->countItems(), options ? 1 : 0);

        // Emptied first, so that a text found afterwards can come only from the command below.
        UClipboard::get()->clear();
        FMessage copy("MenuSelect");
        copy.setInt("Tag", 1);
        EXPECT_EQ(view->handleMessage(&copy), options ? 1 : 0);
        CmString* text = cmCast<CmString>(UClipboard::get()->getItem(0));
        // With nothing copied, text is null and the left side is false, which is what the plain
        // view must give; the null checks come before the text is read.
        EXPECT_EQ(text && text->text() && std::string(text->text()) == "copied text", options != 0);
        UClipboard::get()->clear();
    }
}

}  // namespace
