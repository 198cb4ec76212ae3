/*
 * Puts the version and credits into named values, then builds the window's content in one of two
 * ways: from the skin's template, created with this object as its controller, or from a picture
 * with a version label. The values have to exist before the views are created, and the views have
 * to go before the values do. Both ways size the window to their content.
 */
#include "editor/dialogs/vstaboutdialog.h"

#include <string>

#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/controls/uimage.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/text/ulabel.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(VstAboutDialog, UModalDialog, nullptr, 0)

namespace
{

// Distances of the label's top and bottom edges from the window's bottom: at a height of 300 the
// label spans 272 to 282.
constexpr int32_t kAboutLabelTop = 28;
constexpr int32_t kAboutLabelBottom = 18;
constexpr int32_t kAboutLabelFont = 1;

}  // namespace

VstAboutDialog::VstAboutDialog(const char* version, const char* credits, UBitmap* picture)
    : UModalDialog(FTypes::Rect(0, 0, kWidth, kHeight), kWindowStyle, nullptr)
{
    const std::string versionText = version ? version : "";
    const std::string creditsText = credits ? credits : "";
    values.addStringValue(nullptr, 0, "version")->fromString(versionText.c_str());
    // With credits, the blanks and the version lead them; without credits the version stands alone
    // and unindented.
    const std::string thanks =
        creditsText.empty() ? versionText : std::string(size_t(kThanksIndent), ' ') + versionText + creditsText;
    values.addStringValue(nullptr, 0, "thanks")->fromString(thanks.c_str());
    values.addBoolValue(nullptr, 0, "scroll")->setValue(1);

    UIWizard* wizard = UIWizard::getInstance();
    UIDescription* description = wizard->peekDescription();
    UView* view = description && description->findTemplate("about")
                      ? wizard->createViewByName("about", static_cast<IController*>(this), nullptr)
                      : nullptr;
    if (view)
        buildFromTemplate(view);
    else
        buildFromPicture(picture ? picture : (description ? description->getBitmap("bmAbout") : nullptr),
                         versionText.c_str());
}

VstAboutDialog::~VstAboutDialog()
{
    // The views go with the window before the values they show.
    removeAll();
}

void VstAboutDialog::buildFromTemplate(UView* view)
{
    // Only the template's size is kept, not its position: a frame of (10, 20, 410, 320) gives a
    // 400 x 300 window with the view at its origin.
    const FTypes::Rect frame = view->getRect();
    setSize(FTypes::Point(frame.right - frame.left, frame.bottom - frame.top));
    view->setRect(FTypes::Rect(0, 0, frame.right - frame.left, frame.bottom - frame.top), false);
    addChild(view);
}

void VstAboutDialog::buildFromPicture(UBitmap* picture, const char* version)
{
    int32_t width = kWidth;
    int32_t height = kHeight;
    // A picture with an empty width or height is not shown, and the window keeps the default size.
    if (picture && picture->getWidth() > 0 && picture->getHeight() > 0)
    {
        width = picture->getWidth();
        height = picture->getHeight();
        addChild(new UImage(FTypes::Rect(0, 0, width, height), picture));
    }
    setSize(FTypes::Point(width, height));

    UFont font;
    if (UScheme* scheme = UScheme::getDialogScheme())
        font = *scheme->getFont(kAboutLabelFont);
    font.setColor(UColor::UColorNamed(UColor::kWhite));
    versionLabel = new ULabel(FTypes::Rect(0, height - kAboutLabelTop, width, height - kAboutLabelBottom), version, 0,
                              ULabel::kAutoWidth);
    versionLabel->setFont(font);
    // The font has to be set first, since the fit depends on it.
    versionLabel->sizeToFit();
    addChild(versionLabel);
}

void VstAboutDialog::getText(const char* name, FString& out)
{
    // Cleared first, so that the caller's old text doesn't survive when the name isn't found.
    out = "";
    values.getTextByName(name, out);
}

bool VstAboutDialog::onMouseDown(const FTypes::Point& where)
{
    if (!UView::onMouseDown(where))
        close();
    return true;
}
