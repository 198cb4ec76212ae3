#pragma once
// The pictures of the product's views: the piano's editor window, its pages
// and its pop-up panels, the full editor's pages and panels, and the browser
// window and its dialogs, drawn headlessly with the product's skin and the
// converted piano loaded, as a user sees them after opening the instrument.
// orvelune-views writes them as PNG files; the view tests compare each with
// its reference in snapshots/.
//
// A ViewPictures holds one instrument for its life: it starts the plug-in
// library (as the bundle does when a host opens it), records the content
// archives in a configuration folder of its own (so the user's settings are
// neither read nor changed, and every run starts from the factory
// settings), loads the skin and opens the piano. One per process, main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UView;

namespace viewpictures
{

struct Picture
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    std::vector<uint8_t> pixels;  // 32-bit premultiplied ARGB (platformpixels.h)
};

struct Options
{
    std::string skin;           // the skin document (skin.xml)
    std::string contentFolder;  // the folder of the piano's content archives (*.zov)
};

// The names of the views, in the order they are drawn.
const std::vector<std::string>& viewNames();

// Told of the pass that draws each picture (the checks of the tests read
// what it drew): before it, and after it with the window whose views it
// drew, before that window goes.
class DrawObserver
{
public:
    virtual ~DrawObserver() = default;
    virtual void willDrawPicture() = 0;
    virtual void didDrawPicture(UView* window) = 0;
};

class ViewPictures
{
public:
    ViewPictures();
    ~ViewPictures();
    ViewPictures(const ViewPictures&) = delete;
    ViewPictures& operator=(const ViewPictures&) = delete;

    // False (with the reason in error) when the skin, the content or the
    // instrument cannot be had.
    bool open(const Options& options, std::string& error);
    // Draws the view; false for an unknown name or one that did not open.
    bool draw(const std::string& name, Picture& picture, std::string& error);
    // Draws one template of a product skin ("skin.xml", the piano's, or
    // "fulleditor.xml" with the browser's templates of browser.xml) alone
    // in a window sized to it, built without a controller (its own texts,
    // pictures and controls); false when the skin has no such template.
    bool drawTemplate(const std::string& skin, const std::string& name, Picture& picture, std::string& error);
    // Changes one digit of a value the view shows (the piano's voice count
    // in "piano-options-panel", 16 to 18; the full editor's voice read-out
    // in its pages, 0 to 1) or, with back, puts the value back; false for a
    // view without such a value.
    bool changeShownValue(const std::string& name, std::string& error, bool back = false);
    // Null: none.
    void setDrawObserver(DrawObserver* observer);

    struct State;

private:
    std::unique_ptr<State> state;
};

}  // namespace viewpictures
