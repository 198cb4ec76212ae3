// The piano skin stays readable: every label's colour, active or not,
// against every pixel of the picture it lies on, and the value fields'
// text against their ground, reach a contrast of at least 4.5:1 (the
// relative luminance ratio of the WCAG). The skin's colours, pictures and
// layout are read from product/skin as the toolkit reads them: a template
// without a picture of its own lies on the picture of the template that
// places it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/platformpixels.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/drawing/textcontrast.h"

namespace
{

constexpr double kLeastContrast = testsupport::kLeastTextContrast;

using Rgb = testsupport::ContrastColour;

// Shifts the three bytes out of the parsed number: "FF8000" gives 255, 128, 0. std::stoul throws
// on text that has no hex digits; the colour pattern in read() lets only six-digit values through.
Rgb hexColour(const std::string& hex)
{
    const unsigned long value = std::stoul(hex, nullptr, 16);
    return {double((value >> 16) & 0xFF), double((value >> 8) & 0xFF), double(value & 0xFF)};
}

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Parses "x,y,width,height", so "12,30,200,18" is a box 200 wide and 18 high at (12, 30). Fields
// that can't be parsed keep their 0, so an absent attribute gives an empty box at the origin.
Rect sizeOf(const std::string& text)
{
    Rect rect;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &rect.x, &rect.y, &rect.width, &rect.height);
    return rect;
}

std::string attribute(const std::string& element, const char* name)
{
    std::smatch match;
    // The leading space ties the match to the start of an attribute name: asking for "size" must
    // not find the end of a longer name such as "minsize".
    const std::regex pattern(std::string(" ") + name + "=\"([^\"]*)\"");
    return std::regex_search(element, match, pattern) ? match[1].str() : std::string();
}

// What the test reads of the skin document.
struct PianoSkin
{
    std::map<std::string, Rgb> colours;
    // Bitmap name to the file's path, with the skin folder already in front.
    std::map<std::string, std::string> bitmapFiles;
    std::map<std::string, std::string> templates;  // name -> the elements inside

    // Scans the text with patterns instead of an XML parser, so an entry counts only if its
    // attributes stand in the order and spacing written here. An unreadable file leaves the maps
    // empty, which the label test checks first.
    static PianoSkin read(const std::string& folder)
    {
        std::ifstream in(folder + "/skin.xml");
        std::stringstream text;
        text << in.rdbuf();
        const std::string document = text.str();
        PianoSkin skin;
        const std::regex colour("<color name=\"(\\w+)\" value=\"#([0-9A-Fa-f]{6})\"");
        for (std::sregex_iterator it(document.begin(), document.end(), colour), end; it != end; ++it)
            skin.colours[(*it)[1]] = hexColour((*it)[2]);
        const std::regex bitmap("<bitmap name=\"(\\w+)\" path=\"([^\"]+)\"");
        for (std::sregex_iterator it(document.begin(), document.end(), bitmap), end; it != end; ++it)
            skin.bitmapFiles[(*it)[1]] = folder + "/" + (*it)[2].str();
        // [\s\S] also crosses line breaks, which a dot would not, and the lazy repeat stops at the
        // nearest closing tag, so one template doesn't swallow the next.
        const std::regex element("<template name=\"(\\w+)\"[^>]*>([\\s\\S]*?)</template>");
        for (std::sregex_iterator it(document.begin(), document.end(), element), end; it != end; ++it)
            skin.templates[(*it)[1]] = (*it)[2];
        return skin;
    }
    // Returns the opening tags of one kind in document order, whatever their nesting. The word
    // boundary keeps "view" from matching a longer tag name that begins with it.
    std::vector<std::string> elements(const std::string& inside, const char* kind) const
    {
        std::vector<std::string> found;
        const std::regex pattern(std::string("<") + kind + "\\b[^>]*>");
        for (std::sregex_iterator it(inside.begin(), inside.end(), pattern), end; it != end; ++it)
            found.push_back(it->str());
        return found;
    }
    // The picture a template lies on and where the template's origin is in
    // it: its own first image, else that of the template that places it.
    bool groundOf(const std::string& name, std::string& bitmap, int& dx, int& dy, int depth = 0) const
    {
        const auto found = templates.find(name);
        // The depth limit ends the search when templates place each other in a circle.
        if (found == templates.end() || depth > 4)
            return false;
        for (const std::string& image : elements(found->second, "image"))
        {
            const Rect at = sizeOf(attribute(image, "size"));
            bitmap = attribute(image, "bitmap");
            // The offset turns template coordinates into picture pixels: with the image at (10,
            // 20), the template's point (10, 20) is the picture's pixel (0, 0).
            dx = -at.x;
            dy = -at.y;
            return true;
        }
        // The map is walked in name order and the first parent that leads to a picture wins, so a
        // template placed in several parents is measured on one of them.
        for (const auto& [parent, inside] : templates)
            for (const std::string& view : elements(inside, "view"))
                if (attribute(view, "name") == name && groundOf(parent, bitmap, dx, dy, depth + 1))
                {
                    const Rect at = sizeOf(attribute(view, "size"));
                    // The recursive call left the parent's own offset in dx and dy; the view's
                    // position comes on top. A view at (100, 50) in a parent whose image starts at
                    // (0, 0) gives (100, 50), and a label at (5, 8) inside it starts at pixel
                    // (105, 58).
                    dx += at.x;
                    dy += at.y;
                    return true;
                }
        return false;
    }
};

class PianoSkinContrastTest : public testing::Test
{
protected:
    PianoSkin skin = PianoSkin::read(std::string(ORV_SOURCE_DIR) + "/product/skin");
};

}  // namespace

TEST_F(PianoSkinContrastTest, EveryLabelStandsOutFromThePictureUnderIt)
{
    ASSERT_FALSE(skin.templates.empty());
    std::map<std::string, testsupport::SnapshotPicture> pictures;
    int32_t labels = 0;
    for (const char* colourName : {"labelcolor", "labelcolorinactive"})
    {
        ASSERT_TRUE(skin.colours.count(colourName)) << colourName;
        const Rgb colour = skin.colours[colourName];
        for (const auto& [name, inside] : skin.templates)
            for (const std::string& label : skin.elements(inside, "label"))
            {
                std::string bitmap;
                int dx = 0, dy = 0;
                ASSERT_TRUE(skin.groundOf(name, bitmap, dx, dy)) << name << ": " << label << " lies on no picture";
                // Each picture is decoded once and shared by all labels and both colours.
                if (!pictures.count(bitmap))
                    pictures[bitmap] = testsupport::readSnapshotPng(skin.bitmapFiles[bitmap]);
                const testsupport::SnapshotPicture& ground = pictures[bitmap];
                ASSERT_GT(ground.width, 0) << bitmap;
                const Rect at = sizeOf(attribute(label, "size"));
                // 21:1 is the highest ratio there is, so the first pixel can only keep or lower
                // it.
                double least = 21.0;
                for (int y = at.y + dy; y < at.y + dy + at.height; ++y)
                    for (int x = at.x + dx; x < at.x + dx + at.width; ++x)
                    {
                        // Checked before the pixel is read, since a label box may be larger than
                        // the picture.
                        ASSERT_TRUE(x >= 0 && y >= 0 && x < ground.width && y < ground.height)
                            << name << ": " << label << " reaches past " << bitmap;
                        const uint32_t pixel = ground.at(x, y);
                        // The ratio uses red, green and blue alone, which is the colour seen only
                        // where the pixel is opaque.
                        ASSERT_EQ(PlatformPixels::alphaOf(pixel), 0xFF) << name << ": " << label;
                        // The worst pixel decides: an average would hide a bright spot under part
                        // of the text.
                        least = std::min(least,
                                         testsupport::contrastRatio(colour, {double(PlatformPixels::redOf(pixel)),
                                                                             double(PlatformPixels::greenOf(pixel)),
                                                                             double(PlatformPixels::blueOf(pixel))}));
                    }
                // Doesn't stop the test, so one run reports every label that is too faint.
                EXPECT_GE(least, kLeastContrast) << colourName << " " << name << ": " << label;
                ++labels;
            }
    }
    // Keeps the test from passing because the patterns matched little or nothing. A label counts
    // once per colour, so more than 40 means at least 21 labels.
    EXPECT_GT(labels, 40);
}

TEST_F(PianoSkinContrastTest, ValuesStandOutFromTheirFields)
{
    // Text colour and the plain colour behind it; no picture is involved here.
    const struct
    {
        const char* fore;
        const char* back;
    } pairs[] = {{"datafieldfore", "datafieldback"},
                 {"text", "datafieldback"},
                 {"text", "panelback"},
                 {"labelcolor", "panelback"},
                 {"labelcolor", "windowback"}};
    for (const auto& pair : pairs)
    {
        // Looked up first because operator[] would add a missing name as a new entry and the ratio
        // would be taken from that.
        ASSERT_TRUE(skin.colours.count(pair.fore) && skin.colours.count(pair.back)) << pair.fore << " " << pair.back;
        EXPECT_GE(testsupport::contrastRatio(skin.colours[pair.fore], skin.colours[pair.back]), kLeastContrast)
            << pair.fore << " on " << pair.back;
    }
    // The measure itself: black on white is 21:1, a colour on itself 1:1.
    EXPECT_NEAR(testsupport::contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(testsupport::contrastRatio({120, 30, 200}, {120, 30, 200}), 1.0, 1e-9);
}
