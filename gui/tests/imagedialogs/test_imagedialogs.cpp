// The image file dialogs on the scripted file dialog: the preview's answers
// and pictures, the type lists of the open and save dialogs, and the "Image
// Options" dialog that decides whether a bitmap is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/uscaledimage.h"
#include "gui/filedialogs/uaddedwindow.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/imagedialogs/ugraphicsettingsdialog.h"
#include "gui/imagedialogs/uimagepreview.h"
#include "gui/images/ubitmapfilehandler.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace dialogtest;
using filedialogtest::ScriptedDialogs;

// The picture is 3 pixels wide and 2 high, the numbers the preview tests look for. The source
// folder is supplied by the build.
const std::string kPng = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/images/rgba3x2.png";

// Builds the message a file selector sends. A null type leaves "Type" out altogether, which the
// preview answers differently from an unknown type. The path remains the caller's: a temporary
// CmRef passed in the same expression lives until handleMessage has returned.
CmRef<FMessage> selectorMessage(const char* name, const char* type, CmObject* path = nullptr)
{
    auto message = CmRef<FMessage>::adopt(new FMessage(name));
    if (type)
        message->setObject("Type", new CmString(type), 1);
    if (path)
        message->setObject("SelectedPath", path, 2);
    return message;
}

CmRef<FNPath> nativePath(const std::string& text)
{
    auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
    path->fromNative(text.c_str());
    return path;
}

// Adds the file selector tables to the dialog fixture. The base is set up first and torn down
// last, so the selector exists only while the dialog environment does. The temporary folder and
// the dialog script are members and therefore new for each test.
class ImageDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        startuptables::acquireFileSelector();
    }
    void TearDown() override
    {
        startuptables::releaseFileSelector();
        // Empties a group of settings that outlives the test, so that nothing stored by one dialog
        // influences the next. The pool may be absent.
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("Default Paths", 0);
        DialogFixture::TearDown();
    }
    orvtest::TempFolder folder;
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(ImageDialogTest, ThePreviewAnswersSelectorMessagesAndShowsOnlyImages)
{
    const std::string text = folder.at("notes.txt");
    std::ofstream(text) << "not a picture";
    CmRef<UImagePreview> preview = CmRef<UImagePreview>::adopt(new UImagePreview(FTypes::Rect(0, 0, 200, 150)));
    // The picture keeps 20 pixels free on each side: 200 - 20 = 180 and 150 - 20 = 130.
    EXPECT_EQ(box(preview->getImageView()->getRect()), box(FTypes::Rect(20, 20, 180, 130)));

    struct Case
    {
        const char* name;
        const char* type;
        int32_t answer;
    };
    // The answer is 0 for a message with another name, -1 for a selector message without a type,
    // and 1 once a type is given. The last case also gets 1 but shows nothing, so the type is
    // compared with regard to case.
    const Case cases[] = {
        {"OtherMessage", "NewSelectedPath", 0},
        {"FileSelector", nullptr, -1},
        {"FileSelector", "NewFileType", 1},
        {"FileSelector", "newselectedpath", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name + std::string("/") + (c.type ? c.type : "-"));
        // Every message carries a readable picture, so an empty view can only come from the name
        // or the type.
        EXPECT_EQ(preview->handleMessage(selectorMessage(c.name, c.type, nativePath(kPng).get()).get()), c.answer);
        EXPECT_EQ(preview->getImageView()->getCurrentBitmap(), nullptr);
    }

    EXPECT_EQ(preview->handleMessage(selectorMessage("FileSelector", "NewSelectedPath", nativePath(kPng).get()).get()),
              1);
    auto* shown = cmCast<UDIBitmap>(preview->getImageView()->getCurrentBitmap());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getWidth(), 3);
    EXPECT_EQ(shown->getHeight(), 2);
    EXPECT_EQ(shown->getAlpha(), 255);

    // A text file and a missing one leave the picture.
    for (const std::string& other : {text, folder.at("gone.png")})
    {
        EXPECT_EQ(
            preview->handleMessage(selectorMessage("FileSelector", "NewSelectedPath", nativePath(other).get()).get()),
            1);
        // Compares the pointer, so even reloading the same picture would be noticed. The answer
        // stays 1, which means that it says nothing about success.
        EXPECT_EQ(preview->getImageView()->getCurrentBitmap(), shown);
    }
}

TEST_F(ImageDialogTest, TheOpenDialogOffersReadableTypesAndPreviewsTheFileUnderTheCursor)
{
    UBitmap* previewed = nullptr;
    int32_t previewWidth = 0;
    // The step runs while the scripted dialog is open, inside selectImageFile. The locals it
    // captures by reference are declared before that call and outlive it.
    dialogs.steps.push_back(
        [&](platform::FileDialog& dialog)
        {
            // Moves the cursor without choosing, which is what makes the preview load the file.
            dialog.selectEntry(kPng.c_str());
            // The preview has to be reached from inside the step, while the dialog is up. Its
            // width is copied out because the bitmap need not outlive the dialog.
            UAddedWindow* accessory = UAddedWindow::getCurrent();
            auto* preview = accessory ? cmCast<UImagePreview>(accessory->getContentView()) : nullptr;
            if (preview)
            {
                previewed = preview->getImageView()->getCurrentBitmap();
                previewWidth = previewed ? previewed->getWidth() : 0;
            }
            return platform::FileDialogReply{true, {kPng}, {}};
        });
    CmRef<FPath> chosen = CmRef<FPath>::adopt(selectImageFile("Choose Image", true));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(previewWidth, 3);

    std::vector<const FFileType*> readable;
    collectGraphicFileTypes(readable, false);
    // Guards the index used next, and shows that one call opened one dialog.
    ASSERT_EQ(dialogs.seen.size(), 1u);
    const std::vector<std::string>& items = dialogs.seen[0].options.popUpItems;
    // The list holds one entry more than there are readable types, whereas the save dialog offers
    // exactly the writable ones.
    EXPECT_EQ(items.size(), readable.size() + 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Meta Bitmap Importer"), 0);
    EXPECT_EQ(dialogs.seen[0].options.message, "Choose Image");

    // Cancelled: no path.
    EXPECT_EQ(selectImageFile("Choose Image", false), nullptr);
}

TEST_F(ImageDialogTest, TheSaveDialogOffersWritableTypesWithBmpPreselected)
{
    dialogs.steps.push_back(ScriptedDialogs::choose({folder.path().string()}, "picture.bmp"));
    CmRef<FPath> chosen = CmRef<FPath>::adopt(selectImageSaveFile("Save Image", nullptr, nullptr));
    ASSERT_NE(chosen, nullptr);

    std::vector<const FFileType*> writable;
    collectGraphicFileTypes(writable, true);
    ASSERT_EQ(dialogs.seen.size(), 1u);
    const std::vector<std::string>& items = dialogs.seen[0].options.popUpItems;
    ASSERT_EQ(items.size(), writable.size());
    EXPECT_EQ(std::count(items.begin(), items.end(), "Meta Bitmap Importer"), 0);
    const int32_t selected = dialogs.seen[0].popUpItem;
    // Both bounds are checked before the index is used; a negative one would become huge in the
    // conversion to size_t.
    ASSERT_GE(selected, 0);
    ASSERT_LT(size_t(selected), items.size());
    // The entry is identified by its name, so the order of the handlers may change without
    // breaking this.
    EXPECT_EQ(items[size_t(selected)], UBitmapFileHandler::getFileType().getName().text());
}

TEST_F(ImageDialogTest, TheOptionsDialogDecidesWhetherTheFileIsWritten)
{
    // A handler with a settings view for the type "opt", in the table for
    // this case only (the view is the case's own).
    class OptionsHandler : public UBitmapFileHandler
    {
    public:
        // Hands out a plain pointer without adding a reference. The case must therefore keep its
        // own for as long as the handler is registered.
        CmObject* getSettingsView() override { return view; }
        UView* view = nullptr;
    };
    CmRef<UView> settings = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 120, 40)));
    auto* handler = new OptionsHandler;
    handler->view = settings.get();
    const FFileType options("Options", nullptr, "opt");
    ASSERT_TRUE(registerGraphicHandler(options, handler));
    // Unregisters when the test ends. Locals are destroyed in reverse order, so this happens
    // before the type it refers to and the settings view go away.
    const struct Unregister
    {
        const FFileType& type;
        ~Unregister() { unregisterGraphicHandler(type); }
    } unregister{options};
    // Keeps the current dialog hook for restoring later and clears it, so the dialog seen below
    // must come from the initializer.
    const ImageOptionsDialog previous = setImageOptionsDialog(nullptr);
    startuptables::runInitializer("UGraphicSettingsDialog");

    CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(4, 4), 32));
    struct Case
    {
        int32_t answer;
        bool written;
    };
    for (const Case& c : {Case{-1, false}, Case{1, true}})
    {
        SCOPED_TRACE(c.answer);
        const std::string target = folder.at(c.written ? "accepted.opt" : "refused.opt");
        std::string title;
        FTypes::Rect placed;
        bool okOnly = false;
        // writeBitmapToFile waits in a modal dialog, so the answer has to be scheduled beforehand.
        // The clock gives nanoseconds; dividing by 1000000 makes milliseconds, and the callback is
        // due 20 of them later. It runs inside that call, while the captured locals still exist.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [&]
           {
               auto* dialog = cmCast<UGraphicSettingsDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               // Title, position and buttons are recorded now and checked after the call, when the
               // dialog is no longer open.
               title = dialog->getTitle();
               placed = settings->getRect();
               okOnly = UModalDialog::findControlByTag(dialog, UGraphicSettingsDialog::kOkValue) != nullptr &&
                        UModalDialog::findControlByTag(dialog, UModalDialog::kNoCancel) == nullptr &&
                        UModalDialog::findControlByTag(dialog, -1) == nullptr;
               CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(-1, 1));
               value->setValue(c.answer);
               // Passes the value on as a control would: -1 refuses the dialog and 1 accepts it.
               dialog->update(value.get(), 1);
           });
        EXPECT_EQ(writeBitmapToFile(target.c_str(), *bitmap, true, nullptr), c.written);
        EXPECT_EQ(title, "Image Options");
        // The view was moved to the margin on both axes with its size of 120 x 40 unchanged.
        EXPECT_EQ(box(placed), box(FTypes::Rect(kMargin, kMargin, kMargin + 120, kMargin + 40)));
        EXPECT_TRUE(okOnly);
        EXPECT_EQ(std::filesystem::exists(target), c.written);
        // The view goes back to its handler as it was, and nothing else is
        // left in the folder.
        EXPECT_EQ(box(settings->getRect()), box(FTypes::Rect(0, 0, 120, 40)));
        EXPECT_EQ(settings->getParent(), nullptr);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // Only accepted.opt remains. The refused run left neither a target nor a temporary file.
    EXPECT_EQ(files, 1u);

    // The terminator runs before the earlier hook is put back, so the restored hook is the last
    // one set.
    startuptables::runTerminator("UGraphicSettingsDialog");
    setImageOptionsDialog(previous);
}
