/*
 * Supplies the program's skinned look and a plainer scheme for dialogs. The main scheme takes
 * scroll bar frames, progress bitmap and icons from the shared skin resources and falls back to
 * the toolkit or plain brushes where the skin has none. The dialog scheme answers for a few
 * indexes from its own members and passes the others to its base, but builds its controls without
 * the main scheme's factory.
 */
#include "editor/schemes/vexorascheme.h"

#include <algorithm>
#include <cmath>

#include "base/object/cmref.h"
#include "editor/startup/vexoraskinresources.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/fonts/ufonttable.h"
#include "gui/icons/uicondict.h"
#include "gui/skin/resources/uskinbitmapcollection.h"
#include "gui/skin/service/uiwizard.h"
#include "platform/icons/platformicons.h"

CM_DEFINE_CLASS(VexoraScheme, UScheme)
CM_DEFINE_CLASS(VexoraDialogScheme, UDialogScheme)

namespace
{

// The skin scroll bar's stretching, least thumb middle and drawing mode.
constexpr bool kVexoraScrollStretch = true;
constexpr int32_t kVexoraScrollThumbMinimum = 2;
constexpr int32_t kVexoraBitmapMode = 4;
constexpr int32_t kVexoraHighlightBrush = 25;

}  // namespace

// ----- VexoraScheme ------------------------------------------------------------------

UView* VexoraScheme::createControl(int32_t kind, const URect& rect, int32_t options, UValue* value, const char* title)
{
    if (kind == kScrollBarKind && UIWizard::getInstance()->getDefineInt(kNativeScrollBarsDefine, 0) == 0)
    {
        USkinBitmapCollection* frames = VexoraSkinResources::getScrollbarFrames();
        // Reloaded before counting, so the test below judges the frames of the current skin.
        frames->reloadFromSkin();
        if (frames->getCount() > kMinimumScrollBarFrames)
            return new UBitmapScrollBar(rect, frames, uint32_t(options), value, kVexoraScrollStretch,
                                        kVexoraScrollThumbMinimum, kVexoraBitmapMode);
    }
    return UScheme::createControl(kind, rect, options, value, title);
}

void VexoraScheme::drawProgress(UDrawDevice& device, const URect& rect, float fraction, const char* text)
{
    // A copy, so that the colour and mode set here do not alter the scheme's own font.
    UFont font(*getFont(kProgressFont));
    font.setColor(getColor(kProgressTextColor));
    font.setMode(0);
    device.setFont(font);

    // A value that is no number fails this comparison too and goes on to the clamping below, where
    // it becomes 0.
    if (fraction < 0)
    {
        device.setBrush(*getBrush(kIndeterminateBrush));
        device.fillRect(rect);
        return;
    }
    // A fraction that is no number, or above 1, must not draw outside the
    // rect or read outside the bitmap.
    const float done = std::isnan(fraction) ? 0.0f : std::min(fraction, 1.0f);
    // In a rect from 10 to 210 a fraction of 0.25 puts the split at 60.
    const int32_t split = rect.left + int32_t(float(rect.right - rect.left) * done);

    UBitmap* bitmap = VexoraSkinResources::getProgressBarBitmap();
    const int32_t width = bitmap ? bitmap->getWidth() : 0;
    const int32_t height = bitmap ? bitmap->getHeight() : 0;
    if (width > 0 && height > 0)
    {
        // The bitmap is cut at the same fraction as the rect, so both halves meet at the split.
        // For a width of 400 and 0.25 the column is 100: source columns 0 to 100 fill the done
        // part and 100 to 400 the rest.
        const int32_t column = int32_t(float(width) * done);
        // At 0 or 1 one of the two parts has no width and is skipped.
        if (split > rect.left)
            device.drawBitmap(bitmap, URect(0, height / 2, column, height),
                              URect(rect.left, rect.top, split, rect.bottom), kVexoraBitmapMode);
        if (split < rect.right)
            device.drawBitmap(bitmap, URect(column, 0, width, height / 2),
                              URect(split, rect.top, rect.right, rect.bottom), kVexoraBitmapMode);
    }
    else
    {
        // A skin without the bitmap still shows how far the work is.
        if (split < rect.right)
        {
            device.setBrush(*getBrush(kIndeterminateBrush));
            device.fillRect(URect(split, rect.top, rect.right, rect.bottom));
        }
        if (split > rect.left)
        {
            device.setBrush(*getBrush(kVexoraHighlightBrush));
            device.fillRect(URect(rect.left, rect.top, split, rect.bottom));
        }
    }
    if (text)
    {
        device.setFont(font);
        device.drawTextInRect(text, rect, 0, 0);
    }
}

// Runs at each skin change through skinChanged, after which the platform's folder icon again takes
// the place of the skin's.
void VexoraScheme::updateSystemIcons()
{
    UIconDict* dictionary = UIconDict::getInstance();
    CmRef<UIconBitmap> folder = CmRef<UIconBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kFolder));
    // A bitmap object can exist without an icon in it, so both are tested before any icon is
    // replaced.
    if (folder && folder->hasIcon())
    {
        VexoraSkinResources::setFolderIcon(folder.get());
        if (dictionary)
        {
            dictionary->setFolderIcon(folder.get());
            dictionary->setOpenFolderIcon(folder.get());
        }
    }
    UBitmap* disc = VexoraSkinResources::getDiscDriveIcon();
    // A valid disc icon from the skin is kept; the dictionary serves only as a substitute, and
    // without a dictionary nothing changes.
    if ((!disc || !disc->isValid()) && dictionary)
        if (UBitmap* compactDisc = dictionary->getIconByName("CD-ROM", 0))
            VexoraSkinResources::setDiscDriveIcon(compactDisc);
}

// ----- VexoraDialogScheme ------------------------------------------------------------

VexoraDialogScheme::VexoraDialogScheme() : UDialogScheme(UScheme::getMainScheme())
{
    takeStandardFont();
}

VexoraDialogScheme::VexoraDialogScheme(UScheme* parent) : UDialogScheme(parent)
{
    takeStandardFont();
}

void VexoraDialogScheme::takeStandardFont()
{
    // Taken once at construction, so a standard font chosen later does not reach an existing
    // scheme. Without a standard font the member stays default-constructed.
    if (UFontDesc* standard = UFontTable::instance()->getStandardFont())
        font = UFont(*standard);
}

const UColor& VexoraDialogScheme::getColor(int32_t index)
{
    // The colour is read from the same brush that getBrush returns, so the two cannot disagree.
    return index == kBackgroundIndex ? backgroundBrush.getColor() : UDialogScheme::getColor(index);
}

UBrush* VexoraDialogScheme::getBrush(int32_t index)
{
    // The pointer leads to a member: it is valid as long as this scheme lives, and a change made
    // through it changes the scheme.
    return index == kBackgroundIndex ? &backgroundBrush : UDialogScheme::getBrush(index);
}

UFont* VexoraDialogScheme::getFont(int32_t index)
{
    return index == kStandardFontIndex ? &font : UDialogScheme::getFont(index);
}

UView* VexoraDialogScheme::createControl(int32_t kind, const URect& rect, int32_t options, UValue* value,
                                         const char* title)
{
    // Names UScheme to step past UDialogScheme's version, so the call does not go through the
    // parent scheme, whose factory may return skin scroll bars.
    return UScheme::createControl(kind, rect, options, value, title);
}
