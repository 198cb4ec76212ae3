// The skin elements "texteditor" and "scrolldisplay": their attributes read,
// written back and compiled, and the views the builder makes of them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "gui/shell/utimer.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fscrolldisplaynode.h"
#include "gui/skin/views/ftexteditornode.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

// Makes a Node of the wanted class and lets it read the given name/value pairs as it would read a
// parsed element's attributes. The attribute list is released on return while the node lives on,
// so the tests see what the node took over from it.
template<class Node>
std::unique_ptr<Node> readNode(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CmRef<FSkinAttributeList> list = CmRef<FSkinAttributeList>::adopt(makeAttributes(pairs));
    auto node = std::make_unique<Node>();
    node->readAttributes(*list);
    return node;
}

// Writes the node to a memory stream and reads the record into a fresh node made from the element
// id alone. The copy therefore knows nothing but what the compiled record holds, and an attribute
// left out of the record comes back with its default.
template<class Node>
std::unique_ptr<Node> roundTrip(const FTagNode& node)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    EXPECT_TRUE(node.writeBinary(*stream));
    // After writing, the position stands behind the record; reading has to start at its first
    // byte.
    stream->seek(0, 0);
    std::unique_ptr<FTagNode> copy(createTagNode(node.getElementId()));
    // The static_cast on return relies on this class check: the factory must make a Node for the
    // element id.
    EXPECT_NE(dynamic_cast<Node*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->readBinary(*stream));
    // Moving by 0 from the current position answers that position. It must be the stream's end, so
    // the reader takes exactly as many bytes as the writer put out.
    EXPECT_EQ(stream->seek(0, 1), stream->getSize());
    // Ownership passes from the base pointer to the returned one; release() keeps the node from
    // being deleted here.
    return std::unique_ptr<Node>(static_cast<Node*>(copy.release()));
}

// Gives one attribute as the node writes it back. A missing attribute yields a text of its own, as
// a std::string cannot be made from null, and the result is a copy because the list ends with this
// function.
std::string written(const FTagNode& node, const char* name)
{
    FSkinAttributeList list;
    node.writeAttributes(list);
    const char* value = getAttribute(list, name);
    return value ? value : "(absent)";
}

TEST(TextElementNodes, ReadWriteAndCompileTheirAttributes)
{
    EXPECT_EQ(findElementId("texteditor"), SkinElement::kTextEditor);
    EXPECT_EQ(findElementId("scrolldisplay"), SkinElement::kScrollDisplay);

    auto editor =
        readNode<FTextEditorNode>({{"name", "notes"}, {"style", "border|sync-on-focus"}, {"bgcolor", "#FFEEDD"}});
    // Each of the two style names sets one bit: 0x1 | 0x8 = 0x9. Writing turns the bits back into
    // the same names in the same order.
    EXPECT_EQ(editor->getStyle(), 0x9u);
    EXPECT_EQ(written(*editor, "style"), "border|sync-on-focus");
    std::unique_ptr<FTextEditorNode> editorCopy = roundTrip<FTextEditorNode>(*editor);
    EXPECT_EQ(editorCopy->getStyle(), 0x9u);
    ASSERT_NE(editorCopy->getBackgroundColor(), nullptr);
    EXPECT_EQ(editorCopy->getBackgroundColor()->getRGB24(), 0xFFEEDDu);

    // With nothing but a name given, step, distance and rate show their defaults.
    auto plain = readNode<FScrollDisplayNode>({{"name", "ticker"}});
    EXPECT_EQ(plain->getStep(), 1);
    EXPECT_EQ(plain->getDistance(), 0);
    EXPECT_EQ(plain->getRate(), FScrollDisplayNode::kDefaultRate);
    auto display = readNode<FScrollDisplayNode>({{"name", "ticker"},
                                                 {"step", "2"},
                                                 {"distance", "5"},
                                                 {"rate", "40"},
                                                 {"modeval", "mode"},
                                                 {"bitmapfont", "led"}});
    EXPECT_EQ(written(*display, "rate"), "40");
    std::unique_ptr<FScrollDisplayNode> displayCopy = roundTrip<FScrollDisplayNode>(*display);
    EXPECT_EQ(displayCopy->getStep(), 2);
    EXPECT_EQ(displayCopy->getDistance(), 5);
    EXPECT_EQ(displayCopy->getRate(), 40);
    EXPECT_STREQ(displayCopy->getModeValue(), "mode");
    EXPECT_STREQ(displayCopy->getBitmapFont(), "") << "the compiled record holds no bitmap font";
}

// A controller that answers from a map. The map holds a reference to each value and getValue lends
// a plain pointer, so a value must stay in the map as long as a caller uses it without a reference
// of its own.
class Values : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        // find() instead of operator[], which would add an empty entry for each unknown name asked
        // for.
        auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.get();
    }
    std::map<std::string, CmRef<UValue>> values;
};

// Goes the whole way from a description text through the wizard to the finished views, then
// compares their settings and values with the attributes and with the controller's map.
TEST(TextElementBranches, BuildTheEditorAndTheTickerBoundToTheControllersValues)
{
    // Declared first and so destroyed last, after the wizard, the controller and the views.
    texttest::FixedMeasurer measurer;
    Values controller;
    controller.values["notes"] = CmRef<UValue>::adopt(new UTextEditorValue);
    controller.values["mode"] = CmRef<UValue>::adopt(new UIntValue(0, 1));
    UIWizard wizard;
    wizard.loadDescriptionText("<skin><templates><template name=\"t\" size=\"0,0,400,300\">"
                               "<texteditor name=\"notes\" size=\"10,10,200,100\" style=\"border|wordwrap\"/>"
                               "<texteditor name=\"other\" size=\"10,120,200,100\"/>"
                               "<scrolldisplay name=\"ticker\" size=\"10,230,100,20\" step=\"2\" distance=\"5\" "
                               "rate=\"40\" modeval=\"mode\"/>"
                               "</template></templates></skin>");
    CmRef<UView> root = CmRef<UView>::adopt(wizard.createViewByName("t", &controller, nullptr));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildCount(), 3);

    // The children stand in the order of the description: the bound editor, the unbound one, the
    // ticker.
    UTextEditorView* editor = cmCast<UTextEditorView>(root->getFirstChild());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getOptions(), UTextEditorView::kBorder | UTextEditorView::kWordWrap);
    EXPECT_EQ(editor->getValue(), controller.values["notes"].get());
    // The third number of size is a width, not a right edge: "10,10,200,100" gives 200 here, where
    // an edge at 200 would give 190.
    EXPECT_EQ(editor->getRect().right - editor->getRect().left, 200);
    // The controller's map has no "other", so its getValue answers null for this editor's name.
    UTextEditorView* unbound = cmCast<UTextEditorView>(root->getNextSibling(editor));
    ASSERT_NE(unbound, nullptr);
    EXPECT_NE(cmCast<UTextEditorValue>(unbound->getValue()), nullptr);  // a value of its own

    UScrollDisplay* ticker = cmCast<UScrollDisplay>(root->getLastChild());
    ASSERT_NE(ticker, nullptr);
    EXPECT_EQ(ticker->getStep(), 2);
    // The attribute "distance" arrives as the gap and "rate" as the interval, which is also the
    // period of the running timer.
    EXPECT_EQ(ticker->getGap(), 5);
    EXPECT_EQ(ticker->getInterval(), 40);
    ASSERT_NE(ticker->getTimer(), nullptr);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 40u);
    // The text of modeval is a name looked up in the controller, so the ticker shares the very
    // object in the map.
    EXPECT_EQ(ticker->getModeValue(), controller.values["mode"].get());
    // Lets go of the views while the controller and its values still exist. The plain pointers
    // into the tree must not be used after this.
    root = CmRef<UView>();
}

}  // namespace
