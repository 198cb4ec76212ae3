// The builder branches of "matrix" (a table over a component's matrix
// value, with the header and cell columns of its "columns" child),
// "pathselector", "texteditor" and "graphics".

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/filedialogs/upathselectorview.h"
#include "gui/fonts/ufont.h"
#include "gui/plugviews/umatrixvalue.h"
#include "gui/plugviews/uplugcoldef.h"
#include "gui/plugviews/uplugmatrixdef.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiscript.h"
#include "gui/skinscripts/ugraphicsview.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/texteditor/utexteditorvalue.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/text/ulabel.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "testsupport/scripts/fakescriptengine.h"

namespace
{

// "table" a matrix value, "folder" a string value, "notes" a text editor
// value; any other name an integer value. The values outlive the views, as
// a component's values outlive the windows that show them.
class TableController : public IController
{
public:
    // The name alone decides the type: "table", "folder" and "notes" get their special values,
    // while "level" or a missing name (kept under the key "") gets an integer value. Each value is
    // made on the first request and the same object is returned from then on, so two builds with
    // one controller bind to the same values.
    UValue* getValue(const char* name) override
    {
        std::string key = name ? name : "";
        // The subscript adds an empty entry for a new key, and the reference points into the map,
        // so the assignments below store the value there.
        CmRef<UValue>& value = values[key];
        if (!value)
        {
            if (key == "table")
                value = CmRef<UValue>::adopt(new UMatrixValue);
            else if (key == "folder")
                value = CmRef<UValue>::adopt(new UStringValue("/tmp"));
            else if (key == "notes")
                value = CmRef<UValue>::adopt(new UTextEditorValue);
            else
                value = CmRef<UValue>::adopt(new UIntValue(0, 1));
        }
        // The map keeps the owning reference; the caller gets a plain pointer that is good as long
        // as the controller lives.
        return value.get();
    }
    // Goes through getValue, so it also works before a build has asked for the value. The cast
    // needs no check because the key "table" is only ever filled with a matrix value.
    UPlugMatrixDef* table() { return cmCast<UMatrixValue>(getValue("table"))->getDefinition(); }

    std::map<std::string, CmRef<UValue>> values;
};

class TableElementTest : public buildertest::SchemeBuildTest<TableController>
{
protected:
    // The template built with the skin's "knob" bitmap supplied in memory.
    UView* buildWithKnob(const std::string& content)
    {
        // The old views go before the wizard they were built from is replaced on the next line.
        root = nullptr;
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText(("<skin><resources><bitmap name=\"knob\" path=\"knob.png\"/></resources>"
                                     "<templates><template name=\"t\" size=\"0,0,400,300\">" +
                                     content + "</template></templates></skin>")
                                        .c_str());
        UIDescription* description = wizard->peekDescription();
        // Each call makes a new bitmap object, which lets a test tell by address which build a
        // cell's bitmap came from.
        knob = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 40), 32));
        // Must come before createViewByName: the column elements look up "knob" while the view is
        // being built, and the supplied bitmap stands in for knob.png.
        description->replaceNodeBitmap(description->findBitmapNode("knob"), knob.get());
        root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
        return root.get();
    }

    CmRef<UDIBitmap> knob;
};

// Five columns, of which "hidden" has no width and "lost" names a bitmap the skin does not have.
// "label" alone sets a minimum width, and the second list would add one more column if it were
// read.
const char* const kTable = "<matrix name=\"table\" style=\"border\" size=\"10,10,300,200\">"
                           "<columns style=\"size|sort\">"
                           "<column name=\"on\" title=\"On\" width=\"24\" style=\"checkbox|edit\" just=\"center\"/>"
                           "<column name=\"hidden\" title=\"Hidden\" style=\"text\"/>"
                           "<column name=\"level\" title=\"Level\" width=\"40\" style=\"bitmap\" bitmap=\"knob\"/>"
                           "<column name=\"label\" title=\"Label\" width=\"120\" minwidth=\"60\" style=\"text\"/>"
                           "<column name=\"lost\" width=\"30\" style=\"bitmap\" bitmap=\"missing\"/>"
                           "</columns>"
                           "<columns><column name=\"second\" width=\"50\"/></columns>"
                           "</matrix>";

}  // namespace

// Builds the same skin twice over one controller. The header columns belong to each new view,
// while the cell definitions sit in the matrix value that both builds share, so cells added twice
// would show up as a count of eight instead of four.
TEST_F(TableElementTest, AMatrixShowsItsColumnsAndDescribesTheirCellsOnce)
{
    // The first build fills the definition; reopening the window (a second
    // build over the same matrix value) must not add the cells again.
    CmRef<UDIBitmap> firstKnob;
    for (int32_t build = 0; build < 2; ++build)
    {
        SCOPED_TRACE(build);
        ASSERT_NE(buildWithKnob(kTable), nullptr);
        ASSERT_EQ(root->getChildCount(), 1);
        auto* view = cmCast<UMatrixView>(root->getFirstChild());
        ASSERT_NE(view, nullptr);
        // The view works on the definition inside the controller's value, which is why the second
        // build meets the cells of the first.
        EXPECT_EQ(view->getDefinition(), controller.table());

        // The zero-width column makes no header column, and no cells; the
        // second "columns" child is ignored.
        UColumnList* columns = view->getColumns();
        ASSERT_NE(columns, nullptr);
        // One row per column that is left, in skin order. The kind follows from the style: "text"
        // gives 0x1, "bitmap" 0x10 and "checkbox|edit" 0x10004. The justification is 0 for
        // "center" and 0x1 where the skin gives none, and a column without a title gets an empty
        // one.
        const struct
        {
            const char* title;
            int32_t width;
            const char* cell;
            int32_t kind;
            int32_t justification;
            bool strip;
        } expected[] = {
            {"On", 24, "on", 0x10004, 0, false},
            {"Level", 40, "level", 0x10, 0x1, true},
            {"Label", 120, "label", 0x1, 0x1, false},
            {"", 30, "lost", 0x10, 0x1, false},
        };
        // Five columns in the skin less "hidden" makes four. Both counts are asserted because the
        // loop below indexes the header columns and the cells side by side.
        ASSERT_EQ(columns->getCount(), int32_t(std::size(expected)));
        UPlugMatrixDef* definition = controller.table();
        ASSERT_EQ(definition->getColumnCount(), int32_t(std::size(expected)));
        for (int32_t index = 0; index < int32_t(std::size(expected)); ++index)
        {
            SCOPED_TRACE(index);
            const auto& e = expected[index];
            EXPECT_STREQ(columns->getColumn(index)->getTitle(), e.title);
            EXPECT_EQ(columns->getColumn(index)->getWidth(), e.width);
            UPlugColDef* cell = definition->getColumn(index);
            EXPECT_STREQ(cell->getName(), e.cell);
            EXPECT_EQ(cell->getKind(), e.kind);
            EXPECT_EQ(cell->getAlignment(), e.justification);
            // "level" finds its bitmap and "lost" does not, yet "lost" keeps its header column and
            // its cell of kind 0x10.
            EXPECT_EQ(cell->getBitmap() != nullptr, e.strip);
        }
        // The cells keep the film strip of the first build's skin.
        if (build == 0)
        {
            // Holding a reference keeps the first bitmap alive after the second build replaces
            // knob, so its address cannot be reused and make the comparison below pass by chance.
            firstKnob = knob;
        }
        // Index 1 is "level", since "hidden" takes no place. In the second round knob is already
        // another object, so this fails if the rebuild swaps the cell's bitmap.
        EXPECT_EQ(definition->getColumn(1)->getBitmap(), firstKnob.get());
        EXPECT_EQ(columns->getColumn(2)->getMinWidth(), 60);
    }
}

// Two rules in one table of cases: the element is built only over a matrix value, and a missing
// "columns" child differs from an empty one, the first giving one default column and the second
// none.
TEST_F(TableElementTest, AMatrixNeedsAMatrixValueAndTakesTheDefaultColumnsWithoutAList)
{
    // The last two cases make no view: "level" is an integer value in this controller, and the
    // final element has no name to ask a value for.
    const struct
    {
        const char* content;
        bool built;
        int32_t columns;  // header columns of the built view
    } cases[] = {
        {"<matrix name=\"table\" size=\"0,0,200,100\"/>", true, 1},
        {"<matrix name=\"table\" size=\"0,0,200,100\"><columns/></matrix>", true, 0},
        {"<matrix name=\"level\" size=\"0,0,200,100\">"
         "<columns><column name=\"a\" width=\"40\"/></columns></matrix>",
         false, 0},
        {"<matrix size=\"0,0,200,100\"><columns><column name=\"a\" width=\"40\"/></columns></matrix>", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        // The template's own view is made even when the matrix is left out, so a refused element
        // shows as a root without children, not as a null root.
        ASSERT_NE(build(c.content), nullptr);
        if (!c.built)
        {
            EXPECT_EQ(root->getChildCount(), 0);
            continue;
        }
        auto* view = cmCast<UMatrixView>(root->getFirstChild());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->getColumns(), nullptr);
        EXPECT_EQ(view->getColumns()->getCount(), c.columns);
        if (c.columns == 1)
        {
            EXPECT_EQ(view->getColumns()->getColumn(0)->getWidth(), UMatrixView::kDefaultColumnWidth);
        }
    }
    // Checked after all cases, which share one controller: the default header column describes no
    // cell, and the refused elements added nothing either.
    EXPECT_EQ(controller.table()->getColumnCount(), 0);
}

// Each element appears twice, once named after a value of the fitting type, which it must bind,
// and once named "level", whose integer value it cannot use and must replace with one of its own.
TEST_F(TableElementTest, APathSelectorAndATextEditorBindTheirValuesOrMakeTheirOwn)
{
    ASSERT_NE(build("<pathselector name=\"folder\" title=\"Folder\" style=\"border\" size=\"0,0,300,24\"/>"
                    "<pathselector name=\"level\" size=\"0,30,300,24\"/>"
                    "<font name=\"label\" style=\"bold\"><texteditor name=\"notes\" bgcolor=\"#FFEEDD\" "
                    "style=\"wordwrap\" size=\"0,60,300,100\"/></font>"
                    "<texteditor name=\"level\" size=\"0,170,300,100\"/>"),
              nullptr);
    // Four elements give four children: the font element makes no view, and its editor becomes a
    // direct child of the template.
    ASSERT_EQ(root->getChildCount(), 4);
    UView* child = root->getFirstChild();

    auto* named = cmCast<UPathSelectorView>(child);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getValue(), controller.values["folder"].get());
    EXPECT_EQ(named->getOptions(), 0x1u);
    ASSERT_NE(named->getLabel(), nullptr);
    EXPECT_STREQ(named->getLabel()->getName().text(), "Folder");
    ASSERT_NE(named->getButton(), nullptr);
    // The skin gives no text for the button, so this is the builder's own.
    EXPECT_STREQ(named->getButton()->getName().text(), "Browse...");

    child = root->getNextSibling(child);
    auto* unnamed = cmCast<UPathSelectorView>(child);
    ASSERT_NE(unnamed, nullptr);
    // Asserted first, because a null value would also pass the inequality below.
    ASSERT_NE(unnamed->getValue(), nullptr);
    EXPECT_NE(static_cast<UValue*>(unnamed->getValue()), controller.values["level"].get());

    child = root->getNextSibling(child);
    auto* editor = cmCast<UTextEditorView>(child);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getValue(), controller.values["notes"].get());
    EXPECT_EQ(editor->getOptions(), UTextEditorView::kWordWrap);
    EXPECT_EQ(editor->getBackgroundColor().getRGB24(), 0xFFEEDDu);
    // The bold style comes from the enclosing font element; the last editor stands outside it and
    // must not be bold.
    EXPECT_NE(editor->getFont().getStyle() & UFont::kBold, 0);

    // An integer value cannot hold the editor's text: it keeps its own.
    auto* plain = cmCast<UTextEditorView>(root->getNextSibling(child));
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(cmCast<UTextEditorValue>(plain->getValue()), nullptr);
    EXPECT_EQ(plain->getFont().getStyle() & UFont::kBold, 0);
}

TEST_F(TableElementTest, GraphicsIsDrawnByItsScriptAndIsLeftOutWithoutIt)
{
    // Declared outside the inner block so that it outlives the engine that writes to it.
    fakescript::Log log;
    {
        fakescript::ScopedEngine engine(log, [] { UIScript::closeContext(); });
        root = nullptr;
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText("<skin><scripts><script name=\"paint\">drawMeter()</script>"
                                    "<script name=\"broken\">bad</script></scripts>"
                                    "<templates><template name=\"t\" size=\"0,0,400,300\">"
                                    "<graphics title=\"Meter\" script=\"paint\" size=\"0,0,100,50\">"
                                    "<label title=\"inside\" size=\"4,4,60,16\"/></graphics>"
                                    "<graphics script=\"missing\" size=\"0,60,100,50\"/>"
                                    "<graphics script=\"broken\" size=\"0,120,100,50\"/>"
                                    "<graphics size=\"0,180,100,50\"/>"
                                    "</template></templates></skin>");
        root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
        ASSERT_NE(root, nullptr);
        // Of four graphics elements only the first is left: "missing" names no script, "broken"
        // has one that does not compile, and the last names none.
        ASSERT_EQ(root->getChildCount(), 1);
        auto* graphics = cmCast<UGraphicsView>(root->getFirstChild());
        ASSERT_NE(graphics, nullptr);
        EXPECT_STREQ(graphics->getName().text(), "Meter");
        EXPECT_EQ(graphics->getScript(), wizard->peekDescription()->getScript("paint"));
        // Needed beside the equality above, which two null scripts would satisfy as well.
        EXPECT_NE(graphics->getScript(), nullptr);
        EXPECT_EQ(graphics->getChildCount(), 1) << "its children are built into it";
        // Views first, then the wizard with its description, both while the engine is still in
        // place; the engine goes at the end of this block.
        root = nullptr;
        wizard = nullptr;
    }
}
