// A component's editor built from the skin it carries: its parameters bound
// to the controls, its bitmaps read through its resource reader, and the
// skin texts and template names a component hands over taken with care.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/ucrossbox.h"
#include "gui/dialogs/ubaseview.h"
#include "gui/plugviews/plugineditorview.h"
#include "gui/plugviews/upluginvalue.h"
#include "gui/plugviews/uplugview.h"
#include "gui/tests/plugviews/plugcomponent.h"
#include "gui/tests/plugviews/plugintesthelpers.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/views/uview.h"

namespace
{

using plugintest::FakeComponent;
using plugintest::FakeParameter;

// Reads in binary mode so that no byte of an image is translated as a line ending. A file that
// cannot be opened gives an empty string and no error.
std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class SkinEditorViewTest : public skinload::SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        // The skin below names a bitmap file, so the image handlers are registered before any test
        // builds the view.
        UBitmapFileHandler::registerHandler();
        QuartzGraphicHandler::registerHandlers();
        component = new FakeComponent;
        component->offers = {"skin"};
        component->addParameter("mute", new FakeParameter(1, 0, 1));
        // Has to match the name of a template in the skin text, since this is the one the editor
        // is built from.
        component->skinTemplate = "editor";
        component->skin = "<skin><resources><bitmap name=\"face\" path=\"face.bmp\"/></resources>"
                          "<templates><template name=\"editor\" size=\"0,0,120,60\">"
                          "<checkbox name=\"mute\" style=\"cross\" size=\"10,10,13,13\"/>"
                          "<switch name=\"power\" bitmap=\"face\" size=\"40,10,2,2\"/>"
                          "</template></templates></skin>";
        // Stored under the path the skin's bitmap element names, so the picture can be found
        // through the component's resource reader.
        component->resources["face.bmp"] =
            fileBytes(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgb24_2x2.bmp");
    }
    void TearDown() override
    {
        // The fixture's own reference. The tests' views are locals and have gone by now.
        component->release();
        SkinLoadTest::TearDown();
    }

    FakeComponent* component = nullptr;
};

TEST_F(SkinEditorViewTest, BuildsTheTemplateWithTheComponentsValuesAndResources)
{
    // The component has more than one interface, and the cast chooses which one is passed as the
    // plain unknown.
    auto view = CmRef<UView>::adopt(createPluginEditorView(static_cast<IPlugController*>(component), 0, nullptr));
    ASSERT_NE(view, nullptr);
    // The checkbox comes first in the template, and its style "cross" makes it a UCrossBox.
    auto* mute = cmCast<UCrossBox>(view->getFirstChild());
    ASSERT_NE(mute, nullptr);
    // The control found its value by name: "mute" in the skin led to the parameter "mute", whose
    // value is 1.
    auto* value = cmCast<UPluginValue>(mute->getValue());
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->getName(), "mute");
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_EQ(component->resourceReads.empty(), false) << "the switch's bitmap came from the component";
    // Searched for as a part of the path, so a folder in front of the file name would not matter.
    EXPECT_NE(component->resourceReads.front().find("face.bmp"), std::string::npos);
    EXPECT_EQ(UIWizard::currentWizard, nullptr) << "the editor's wizard is gone";
}

TEST_F(SkinEditorViewTest, RefusesSkinSizesOutOfBoundsAndCutsTheTemplateName)
{
    const struct
    {
        // The size the component claims for its skin text. Nothing and one byte over the limit are
        // refused, while -1 makes the fake report a size that fits its text.
        int32_t reportedSize;
        bool builds;
    } cases[] = {{0, false}, {kMaxPluginSkinTextSize + 1, false}, {-1, true}};
    for (const auto& row : cases)
    {
        component->reportedSkinSize = row.reportedSize;
        auto view = CmRef<UView>::adopt(createPluginEditorView(static_cast<IPlugController*>(component), 0, nullptr));
        EXPECT_EQ(view != nullptr, row.builds) << "size " << row.reportedSize;
    }

    // A name filling all 128 bytes without a terminator names the template
    // of its first 127.
    const std::string longName(127, 'n');
    component->reportedSkinSize = -1;
    // The x is the 128th character, in the place where the terminator belongs. The skin's template
    // is named without it, so the view is built only when the x is dropped.
    component->skinTemplate = longName + "x";
    component->skin = "<skin><templates><template name=\"" + longName + "\" size=\"0,0,50,50\"/></templates></skin>";
    auto view = CmRef<UView>::adopt(createPluginEditorView(static_cast<IPlugController*>(component), 0, nullptr));
    EXPECT_NE(view, nullptr);

    component->offers.clear();
    EXPECT_EQ(createPluginEditorView(static_cast<IPlugController*>(component), 0, nullptr), nullptr)
        << "no editor interface";
}

// A component whose editor is a plug-in view of its own.
class ViewProvider : public plugintest::Counted, public IPlugViewProvider
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // Just two identifiers are answered, both with the same interface pointer. For others the
        // output is set to null, so a caller never sees a stale pointer.
        if (iid != FUnknown::iid && iid != IPlugViewProvider::iid)
        {
            *object = nullptr;
            return kNoInterface;
        }
        // The caller receives a counted pointer and has to release it.
        addRef();
        *object = static_cast<IPlugViewProvider*>(this);
        return kResultOk;
    }
    int32_t addRef() override { return addCount(); }
    int32_t release() override { return dropCount(); }
    int32_t getViewSize(int32_t, FTypes::Rect& rect) override
    {
        // The rectangle is filled in whatever the answer is, so the refusal tested below depends
        // on the returned code alone.
        rect = FTypes::Rect(30, 40, 130, 90);
        return sizeAnswer;
    }
    int32_t createView(int32_t, const FTypes::Rect&, IPlugView** view) override
    {
        *view = new plugviewtest::PlugComponent;
        return kResultOk;
    }
    // Lets a test make the size query fail without another provider class.
    int32_t sizeAnswer = kResultOk;
};

TEST(PluginEditorViewProvider, EmbedsTheComponentsViewAtTheOriginOfABaseView)
{
    auto* provider = new ViewProvider;
    auto view = CmRef<UView>::adopt(createPluginEditorView(static_cast<IPlugViewProvider*>(provider), 0, nullptr));
    ASSERT_NE(cmCast<UBaseView>(view.get()), nullptr);
    const URect& frame = view->getRect();
    // The outer view takes the provider's rectangle unchanged.
    EXPECT_EQ((std::vector<int32_t>{frame.left, frame.top, frame.right, frame.bottom}),
              (std::vector<int32_t>{30, 40, 130, 90}));
    auto* embedded = cmCast<UPlugView>(view->getFirstChild());
    ASSERT_NE(embedded, nullptr);
    const URect& inner = embedded->getRect();
    // The embedded view is placed in the base view's own coordinates, so it starts at 0,0 and
    // keeps the size: 130 - 30 = 100 wide and 90 - 40 = 50 high.
    EXPECT_EQ((std::vector<int32_t>{inner.left, inner.top, inner.right, inner.bottom}),
              (std::vector<int32_t>{0, 0, 100, 50}));
    // The view goes before the provider's count is checked, so that no reference held through it
    // remains.
    view = nullptr;

    provider->sizeAnswer = kResultFalse;
    // A provider that does not give a size gets no editor. The final release returning 0 shows
    // that this failed attempt kept no reference either.
    EXPECT_EQ(createPluginEditorView(static_cast<IPlugViewProvider*>(provider), 0, nullptr), nullptr);
    EXPECT_EQ(provider->release(), 0);
}

}  // namespace
