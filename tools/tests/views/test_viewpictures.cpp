// The product's views as orvelune-views draws them, each compared with its
// reference in snapshots/ (testsupport/drawing/snapshotcheck.h), and the
// check itself: it forgives a font's antialiasing but not a control that
// moved.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/list/vslistview.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/ucontrol.h"
#include "gui/windows/udocwindow.h"
#include "platform/fonts/platformfonts.h"
#include "platform/fonts/platformtextlayout.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/layoutcheck.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/drawing/textcontrast.h"
#include "tools/views/viewpictures.h"

namespace
{

// The boxes, in window pixels, of the views under view (itself included)
// that pick chooses.
void collectViews(UView* view, const std::function<bool(UView*)>& pick, std::vector<testsupport::LayoutBox>& boxes)
{
    if (pick(view))
    {
        FTypes::Point origin(0, 0);
        view->localToWindow(origin);
        boxes.push_back({origin.x, origin.y, origin.x + view->getWidth(), origin.y + view->getHeight()});
    }
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        collectViews(child, pick, boxes);
}

// A text that one of the views drew: its clip, the view's visible part,
// lies in the view.
bool drawnByOneOf(const testsupport::DrawnText& text, const std::vector<testsupport::LayoutBox>& views)
{
    return std::any_of(views.begin(), views.end(),
                       [&](const testsupport::LayoutBox& view)
                       {
                           return text.clipLeft >= view.left && text.clipTop >= view.top &&
                                  text.clipRight <= view.right && text.clipBottom <= view.bottom;
                       });
}

// What the checks read of each picture: the texts and the controls of the
// pass that drew it. The zone names and velocity labels of the key-zone
// map are left out: the map draws them straight over the zones and the
// grid, with no ground of their own, and centres a name in its zone's whole
// rectangle, moved a pixel right, even where the zone runs past the map's
// edge. That is the map's drawing as it is meant to be; how they stand out
// and whether they are cut follows from the program shown, so the contrast
// and layout checks take them as given.
//
// The program list draws its rows down to the one that the view's bottom
// cuts, which shows in part: that row's text is cut by the list's own
// drawing, so the layout check takes it as given; its contrast is measured.
class LayoutRecorder : public viewpictures::DrawObserver
{
public:
    void willDrawPicture() override { watcher.clear(); }
    void didDrawPicture(UView* window) override
    {
        std::vector<testsupport::LayoutBox> maps;
        std::vector<testsupport::LayoutBox> lists;
        if (window)
        {
            collectViews(
                window, [](UView* view) { return view->isKindOf("KeyZonesView"); }, maps);
            collectViews(
                window, [](UView* view) { return dynamic_cast<VsListView*>(view) != nullptr; }, lists);
        }
        texts.clear();
        for (const testsupport::DrawnText& text : watcher.texts())
            if (!drawnByOneOf(text, maps))
                texts.push_back(text);
        mapTexts = watcher.texts().size() - texts.size();
        layoutTexts.clear();
        for (const testsupport::DrawnText& text : texts)
            if (!drawnByOneOf(text, lists) || text.bottom <= text.clipBottom || text.top >= text.clipBottom)
                layoutTexts.push_back(text);
        cutListRows += texts.size() - layoutTexts.size();
        controls = testsupport::collectControls(window);
    }
    std::vector<testsupport::LayoutFinding> check(const testsupport::SnapshotPicture& picture) const
    {
        return testsupport::checkLayout(layoutTexts, controls, picture);
    }

    testsupport::TextContrastWatcher watcher;
    std::vector<testsupport::DrawnText> texts;
    // texts without the program lists' rows that their bottom cuts.
    std::vector<testsupport::DrawnText> layoutTexts;
    size_t mapTexts = 0;     // the key-zone maps' texts left out of texts
    size_t cutListRows = 0;  // the list rows left out of layoutTexts, all pictures
    std::vector<testsupport::LaidOutControl> controls;
};

std::string describeAll(const std::vector<testsupport::LayoutFinding>& findings)
{
    std::string all;
    for (const testsupport::LayoutFinding& finding : findings)
        all += testsupport::describe(finding) + "\n";
    return all;
}

uint32_t faceOfDejaVuSans()
{
    for (const PlatformFontInfo& font : PlatformFonts::listFonts())
        if (font.fullName == "DejaVu Sans")
            return font.id;
    return 0;
}

class ViewPicturesTest : public testing::Test
{
protected:
    // One instrument for every view: the process starts the library once.
    static void SetUpTestSuite()
    {
        pictures = new viewpictures::ViewPictures;
        viewpictures::Options options;
        options.skin = std::string(ORV_SOURCE_DIR) + "/product/skin/skin.xml";
        options.contentFolder = ORV_PIANO_CONTENT_FOLDER;
        opened = pictures->open(options, openError);
    }
    static void TearDownTestSuite()
    {
        delete pictures;
        pictures = nullptr;
    }
    static testsupport::SnapshotPicture draw(const std::string& name)
    {
        viewpictures::Picture picture;
        std::string error;
        EXPECT_TRUE(pictures->draw(name, picture, error)) << name << ": " << error;
        return testsupport::pictureFromPixels(picture.pixels.data(), picture.width, picture.height, picture.rowBytes);
    }
    // What the views show of the machine they run on: the memory read-outs
    // of the full editor's Options page, the volumes in the browse tree,
    // the file-type toggles and the preview volume that the browser keeps
    // for the process and the user's settings, and where the content
    // archives lie.
    static testsupport::SnapshotTolerance toleranceOf(const std::string& name)
    {
        testsupport::SnapshotTolerance tolerance;
        if (name == "full-editor-skin-options")
            tolerance.ignored = {{515, 136, 601, 178}};
        else if (name == "full-editor-skin-import")
            tolerance.ignored = {{8, 147, 608, 337}};
        else if (name == "browser-skin-window")
            tolerance.ignored = {{0, 87, 600, 277}, {0, 48, 600, 68}, {430, 323, 542, 339}};
        else if (name == "browser-skin-archive-list")
            tolerance.ignored = {{116, 166, 452, 198}};
        else if (name == "browser-skin-archive-info")
            tolerance.ignored = {{100, 120, 436, 152}};
        else if (name == "browser-skin-node-properties")
            tolerance.ignored = {{120, 70, 414, 102}};
        return tolerance;
    }
    // Every view as the user sees it (window true), then every template of
    // the product skins alone.
    static void drawEveryViewAndTemplate(
        const std::function<void(const std::string& where, const viewpictures::Picture& picture, bool window)>& visit)
    {
        for (const std::string& name : viewpictures::viewNames())
        {
            viewpictures::Picture picture;
            std::string error;
            EXPECT_TRUE(pictures->draw(name, picture, error)) << name << ": " << error;
            visit(name, picture, true);
        }
        for (const char* skin : {"skin.xml", "fulleditor.xml", "browser.xml", "dialogs.xml"})
        {
            std::ifstream in(std::string(ORV_SOURCE_DIR) + "/product/skin/" + skin);
            std::stringstream document;
            document << in.rdbuf();
            const std::string text = document.str();
            const std::string opening = "<template name=\"";
            int32_t templates = 0;
            for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1))
            {
                const size_t start = at + opening.size();
                const std::string name = text.substr(start, text.find('"', start) - start);
                // The browser's and the dialogs' templates are part of the
                // full editor's skin too.
                const std::string owner = std::string(skin) == "skin.xml" ? "skin.xml" : "fulleditor.xml";
                viewpictures::Picture picture;
                std::string error;
                EXPECT_TRUE(pictures->drawTemplate(owner, name, picture, error)) << error;
                visit(std::string(skin) + " " + name, picture, false);
                ++templates;
            }
            EXPECT_GT(templates, 0) << skin;
        }
    }
    static inline viewpictures::ViewPictures* pictures = nullptr;
    static inline bool opened = false;
    static inline std::string openError;
};

}  // namespace

TEST_F(ViewPicturesTest, EveryViewMatchesItsReference)
{
    ASSERT_TRUE(opened) << openError;
    for (const std::string& name : viewpictures::viewNames())
        EXPECT_TRUE(testsupport::matchesSnapshot(name, draw(name), toleranceOf(name))) << name;
}

TEST_F(ViewPicturesTest, TheWaveLoopPageShowsTheWaveInItsMainView)
{
    ASSERT_TRUE(opened) << openError;
    const testsupport::SnapshotPicture page = draw("full-editor-skin-loop");
    ASSERT_EQ(page.width, 800);
    // The main view: the page frame at (8, 60), the view at (8, 40) in it,
    // 584 x 166. The waveform's pale blue reaches across it; the empty
    // view is black with a grey message in its middle.
    int32_t columnsWithWave = 0;
    for (int32_t x = 16; x < 16 + 584; ++x)
    {
        bool wave = false;
        for (int32_t y = 100; y < 100 + 166 && !wave; ++y)
        {
            const uint32_t pixel = page.at(x, y);
            wave = PlatformPixels::blueOf(pixel) > 120 &&
                   PlatformPixels::blueOf(pixel) > PlatformPixels::redOf(pixel) + 60;
        }
        columnsWithWave += wave ? 1 : 0;
    }
    EXPECT_GT(columnsWithWave, 584 / 2);
}

// One displayed value a digit off: the comparison with the reference fails.
TEST_F(ViewPicturesTest, ADigitChangedInAValueFailsTheComparison)
{
    ASSERT_TRUE(opened) << openError;
    // The piano's voice count in its options panel (16 shown as 18) and the
    // full editor's voice read-out (0 shown as 1).
    struct Case
    {
        const char* view;
    };
    const Case cases[] = {{"piano-options-panel"}, {"full-editor-skin-global"}};
    for (const Case& c : cases)
    {
        const testsupport::SnapshotPicture reference =
            testsupport::readSnapshotPng(testsupport::snapshotReferencePath(c.view));
        ASSERT_GT(reference.width, 0) << c.view;
        const testsupport::SnapshotTolerance tolerance = toleranceOf(c.view);
        const testsupport::SnapshotPicture drawn = draw(c.view);
        EXPECT_LE(testsupport::countDifferingPixels(drawn, reference, tolerance),
                  testsupport::allowedDifferingPixels(drawn, tolerance))
            << c.view;
        std::string error;
        ASSERT_TRUE(pictures->changeShownValue(c.view, error)) << c.view << ": " << error;
        const testsupport::SnapshotPicture changed = draw(c.view);
        ASSERT_TRUE(pictures->changeShownValue(c.view, error, true)) << c.view << ": " << error;
        EXPECT_GT(testsupport::countDifferingPixels(changed, reference, tolerance),
                  testsupport::allowedDifferingPixels(changed, tolerance))
            << c.view << ": a digit changed and the picture still matches";
    }
}

// Every text of every product skin against what lies under it: the views as
// the user sees them and every template of the skins alone (the key-zone
// map's own texts taken as given, see LayoutRecorder).
TEST_F(ViewPicturesTest, EveryTextOfTheProductSkinsStandsOutFromWhatLiesUnderIt)
{
    ASSERT_TRUE(opened) << openError;
    LayoutRecorder recorder;
    pictures->setDrawObserver(&recorder);
    int32_t measured = 0;
    size_t mapTexts = 0;
    auto check = [&](const std::string& where)
    {
        mapTexts += recorder.mapTexts;
        for (const testsupport::DrawnText& text : recorder.texts)
        {
            if (text.inkPixels == 0)
                continue;
            ++measured;
            EXPECT_GE(text.contrast, testsupport::kLeastTextContrast)
                << where << ": \"" << text.text << "\" at " << text.left << "," << text.top << " in " << text.colour.red
                << "/" << text.colour.green << "/" << text.colour.blue;
        }
    };
    drawEveryViewAndTemplate([&](const std::string& where, const viewpictures::Picture&, bool) { check(where); });
    pictures->setDrawObserver(nullptr);
    EXPECT_GT(measured, 500);
    // The key-zone page's zone names and scale labels were seen and left out.
    EXPECT_GT(mapTexts, 0u);
}

// Every view and every template of every product skin drawn whole: no text
// cut, covered or running into another, no control outside its parent, no
// symbol missing.
TEST_F(ViewPicturesTest, EveryViewOfTheProductSkinsIsDrawnWhole)
{
    ASSERT_TRUE(opened) << openError;
    LayoutRecorder recorder;
    pictures->setDrawObserver(&recorder);
    int32_t texts = 0, controls = 0;
    // A template drawn alone lies at the window's edge where the template
    // that places it gives it room: the window's edge counts for the views.
    auto check = [&](const std::string& where, const viewpictures::Picture& drawn, bool window)
    {
        const testsupport::SnapshotPicture picture =
            testsupport::pictureFromPixels(drawn.pixels.data(), drawn.width, drawn.height, drawn.rowBytes);
        texts += int32_t(recorder.texts.size());
        controls += int32_t(recorder.controls.size());
        for (const testsupport::LayoutFinding& finding : recorder.check(picture))
        {
            if (window || finding.kind != "window")
                ADD_FAILURE() << where << ": " << testsupport::describe(finding);
        }
    };
    drawEveryViewAndTemplate(check);
    pictures->setDrawObserver(nullptr);
    EXPECT_GT(texts, 500);
    EXPECT_GT(controls, 200);
    // The program list's row cut by its bottom was seen and taken as given.
    EXPECT_GT(recorder.cutListRows, 0u);
}

// Each rule of the layout check against a small layout that breaks it and
// one that keeps it: texts drawn into a picture with a clip, and controls in
// a window of their own.
TEST_F(ViewPicturesTest, TheLayoutCheckFindsTextCutCoveredOrRunningIntoOther)
{
    ASSERT_TRUE(opened) << openError;
    const uint32_t face = faceOfDejaVuSans();
    ASSERT_NE(face, 0u);
    struct Word
    {
        const char* text;
        float x, y;
    };
    struct Case
    {
        const char* what;
        std::vector<Word> words;
        int32_t clipLeft, clipRight;  // the view's visible columns
        bool coverAfter;              // a box painted over the picture's right half afterwards
        const char* finding;          // its kind; empty: none
    };
    const Case cases[] = {
        {"whole", {{"Keys", 20, 28}}, 0, 200, false, ""},
        {"two apart", {{"Resonance", 10, 28}, {"Keys", 120, 28}}, 0, 200, false, ""},
        {"a word space apart", {{"Resonance", 10, 28}, {"Keys", 90, 28}}, 0, 200, false, "overlap"},
        {"cut by its view", {{"Resonance", 10, 28}}, 0, 50, false, "cut"},
        {"at the window's edge", {{"Find", 0, 28}}, -10, 200, false, "window"},
        {"past the window's edge", {{"Find", 185, 28}}, 0, 400, false, "cut"},
        {"runs into another", {{"Resonance", 10, 28}, {"Keys", 70, 28}}, 0, 200, false, "overlap"},
        {"below another line", {{"Contains", 10, 20}, {"67 MB", 10, 30}}, 0, 200, false, "overlap"},
        {"painted over", {{"Category", 80, 28}}, 0, 200, true, "covered"},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(200 * 40 * 4, 0);
        std::unique_ptr<PlatformGraphicsContext> context(PlatformGraphicsContext::create(pixels.data(), 200, 40, 800));
        ASSERT_NE(context, nullptr);
        cairo_t* cairo = context->getCairo();
        cairo_set_source_rgb(cairo, 0.1, 0.1, 0.1);
        cairo_paint(cairo);
        context->clipToRect(float(c.clipLeft), 0, float(c.clipRight - c.clipLeft), 40);
        testsupport::TextContrastWatcher watcher;
        for (const Word& word : c.words)
        {
            PlatformTextLayout::Style style;
            style.fontId = face;
            style.size = 14;
            style.color = {0xFFFF, 0xE000, 0x8000};
            std::unique_ptr<PlatformTextLayout> layout = PlatformTextLayout::create(style);
            ASSERT_NE(layout, nullptr);
            layout->setText(word.text);
            layout->draw(*context, word.x, word.y);
        }
        if (c.coverAfter)
        {
            cairo_reset_clip(cairo);
            cairo_rectangle(cairo, 100, 0, 100, 40);
            cairo_fill(cairo);
        }
        cairo_surface_flush(cairo_get_target(cairo));
        const testsupport::SnapshotPicture picture = testsupport::pictureFromPixels(pixels.data(), 200, 40, 800);
        const std::vector<testsupport::LayoutFinding> findings = testsupport::checkLayout(watcher.texts(), {}, picture);
        const std::string all = describeAll(findings);
        if (!*c.finding)
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << all;
        else
            EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                    [&](const testsupport::LayoutFinding& finding)
                                    { return finding.kind == c.finding; }))
                << c.what << "\n"
                << all;
    }
}

namespace
{

// A stepper that leaves its box blank: no arrows.
class BlankStepper : public UUpDownBox
{
public:
    explicit BlankStepper(const FTypes::Rect& frame) : UUpDownBox(frame, UUpDownBox::kUpDown, nullptr, "blank") {}
    bool draw(const FTypes::Rect&) override { return true; }
};

// A container with a 2-pixel border, as a bordered list has: its local
// bounds, where its children's frames start, lie 2 pixels inside its frame.
class BorderedContainer : public UView
{
public:
    explicit BorderedContainer(const FTypes::Rect& frame) : UView(frame, "container") { updateSize(); }
    void updateSize() override
    {
        const FTypes::Rect& frame = getRect();
        setSizeRect(FTypes::Rect(2, 2, frame.right - frame.left - 2, frame.bottom - frame.top - 2));
    }
};

}  // namespace

TEST_F(ViewPicturesTest, TheLayoutCheckFindsControlsOutsideTheirParentOrWithoutTheirSymbol)
{
    ASSERT_TRUE(opened) << openError;
    struct Case
    {
        const char* what;
        FTypes::Rect frame;  // in a 100 x 40 container at 10, 10
        int32_t kind;        // 0 a plain control, 1 a stepper, 2 a stepper without arrows
        const char* finding;
        int32_t findings;
        bool bordered = false;  // the container's local bounds 96 x 36, 2 pixels in
    };
    const Case cases[] = {
        {"inside", {10, 10, 60, 30}, 0, "", 0},
        {"partly outside", {80, 10, 130, 30}, 0, "outside", 1},
        {"stepper", {10, 4, 24, 36}, 1, "", 0},
        {"stepper without arrows", {10, 4, 24, 36}, 2, "symbol", 2},
        // Below the container's bottom, as a list's row scrolled out of
        // sight: not seen, so neither outside nor without its arrows.
        {"stepper out of sight", {10, 44, 24, 76}, 2, "", 0},
        // A bordered container: frames count from the corner inside the
        // border, and the area they must keep to is its local bounds.
        {"filling a bordered container", {0, 0, 96, 36}, 0, "", 0, true},
        {"partly outside a bordered container", {50, 10, 98, 30}, 0, "outside", 1, true},
        {"out of sight below a bordered container", {10, 36, 24, 68}, 2, "", 0, true},
    };
    for (const Case& c : cases)
    {
        auto* window = new UDocWindow(FTypes::Rect(40, 60, 200, 120), 0, "layout");
        window->show();
        window->setDeferDrawing(false);
        const FTypes::Rect containerFrame(10, 10, 110, 50);
        UView* container = c.bordered ? new BorderedContainer(containerFrame) : new UView(containerFrame, "container");
        window->addChild(container);
        UView* control = nullptr;
        if (c.kind == 0)
            control = new UControl(c.frame, "control", 0, 0, 1);
        else if (c.kind == 1)
            control = new UUpDownBox(c.frame, UUpDownBox::kUpDown, nullptr, "stepper");
        else
            control = new BlankStepper(c.frame);
        container->addChild(control);
        window->invalidate();
        window->redraw();
        ASSERT_NE(window->getNativeWindow(), nullptr);
        cairo_surface_t* surface = window->getNativeWindow()->getSurface();
        cairo_surface_flush(surface);
        const testsupport::SnapshotPicture picture = testsupport::pictureFromPixels(
            cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
            cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
        const std::vector<testsupport::LaidOutControl> controls = testsupport::collectControls(window);
        const int32_t containerHeight = container->getHeight();
        window->dispose();
        if (c.frame.top >= containerHeight)
        {
            EXPECT_TRUE(controls.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(controls.size(), 1u) << c.what;
        const std::vector<testsupport::LayoutFinding> findings = testsupport::checkLayout({}, controls, picture);
        const std::string all = describeAll(findings);
        if (!*c.finding)
            EXPECT_TRUE(findings.empty()) << c.what << "\n" << all;
        else
        {
            // A stepper without arrows: one finding for each of its halves.
            ASSERT_EQ(findings.size(), size_t(c.findings)) << c.what << "\n" << all;
            for (const testsupport::LayoutFinding& finding : findings)
                EXPECT_EQ(finding.kind, c.finding) << c.what << "\n" << all;
        }
    }
}

// The measure itself: text on white in black, in a grey just short of the
// least contrast, and in white or clipped away (no pixel changes: nothing
// to measure).
TEST_F(ViewPicturesTest, TheContrastWatcherMeasuresTextAgainstWhatLiesUnderIt)
{
    ASSERT_TRUE(opened) << openError;
    uint32_t face = 0;
    for (const PlatformFontInfo& font : PlatformFonts::listFonts())
        if (font.fullName == "DejaVu Sans")
            face = font.id;
    ASSERT_NE(face, 0u);
    struct Case
    {
        uint16_t grey;  // of the text, 16 bits
        bool clipped;
        bool measured;
        double least, most;
    };
    const Case cases[] = {
        {0x0000, false, true, 20.0, 21.0},
        {0x7777, false, true, 4.0, 4.49},
        {0xFFFF, false, false, 21.0, 21.0},
        {0x0000, true, false, 21.0, 21.0},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixels(200 * 40 * 4, 0xFF);
        std::unique_ptr<PlatformGraphicsContext> context(PlatformGraphicsContext::create(pixels.data(), 200, 40, 800));
        ASSERT_NE(context, nullptr);
        if (c.clipped)
            context->clipToRect(150, 0, 50, 40);
        PlatformTextLayout::Style style;
        style.fontId = face;
        style.size = 16;
        style.color = {c.grey, c.grey, c.grey};
        std::unique_ptr<PlatformTextLayout> layout = PlatformTextLayout::create(style);
        ASSERT_NE(layout, nullptr);
        layout->setText("Piano voices");
        testsupport::TextContrastWatcher watcher;
        layout->draw(*context, 4, 28);
        ASSERT_EQ(watcher.texts().size(), 1u);
        const testsupport::DrawnText& text = watcher.texts().front();
        EXPECT_EQ(text.text, "Piano voices");
        EXPECT_EQ(text.inkPixels > 0, c.measured) << c.grey;
        EXPECT_GE(text.contrast, c.least - 1e-9) << c.grey;
        EXPECT_LE(text.contrast, c.most + 1e-9) << c.grey;
    }
}

TEST_F(ViewPicturesTest, UnknownViewsAreRefused)
{
    ASSERT_TRUE(opened) << openError;
    viewpictures::Picture picture;
    std::string error;
    EXPECT_FALSE(pictures->draw("no-such-view", picture, error));
    EXPECT_NE(error.find("no-such-view"), std::string::npos);
}

TEST_F(ViewPicturesTest, TheCheckForgivesAntialiasingButNotAMovedControl)
{
    ASSERT_TRUE(opened) << openError;
    const testsupport::SnapshotPicture editor = draw("piano-editor");
    ASSERT_GT(editor.width, 0);
    const testsupport::SnapshotTolerance tolerance;
    // Every pixel a little lighter, as another font renderer's greys: same.
    testsupport::SnapshotPicture lighter = editor;
    for (uint32_t& pixel : lighter.pixels)
    {
        auto lift = [](uint8_t component) { return uint8_t(component > 235 ? 255 : component + 20); };
        pixel = PlatformPixels::make(PlatformPixels::alphaOf(pixel), lift(PlatformPixels::redOf(pixel)),
                                     lift(PlatformPixels::greenOf(pixel)), lift(PlatformPixels::blueOf(pixel)));
    }
    EXPECT_LE(testsupport::countDifferingPixels(lighter, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // The whole picture one pixel to the right: every edge moved.
    testsupport::SnapshotPicture shifted = editor;
    for (int32_t y = 0; y < editor.height; ++y)
        for (int32_t x = 1; x < editor.width; ++x)
            shifted.pixels[size_t(y) * editor.width + x] = editor.at(x - 1, y);
    EXPECT_GT(testsupport::countDifferingPixels(shifted, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // The "Bright" button (82, 30 in the sound section at 12, 40; 68 x 24)
    // moved 12 pixels down: far too many pixels differ.
    testsupport::SnapshotPicture moved = editor;
    for (int32_t y = 0; y < 24; ++y)
        for (int32_t x = 0; x < 68; ++x)
            moved.pixels[size_t(40 + 30 + 12 + y) * editor.width + 12 + 82 + x] = editor.at(12 + 82 + x, 40 + 30 + y);
    EXPECT_GT(testsupport::countDifferingPixels(moved, editor, tolerance),
              testsupport::allowedDifferingPixels(editor, tolerance));
    // Another size never matches.
    testsupport::SnapshotPicture smaller = editor;
    smaller.width -= 1;
    smaller.pixels.resize(size_t(smaller.width) * smaller.height);
    EXPECT_GT(testsupport::countDifferingPixels(smaller, editor, tolerance), 0);
}
