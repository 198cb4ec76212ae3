/*
 * Connects the skin dialog to a private copy of an archive description. The constructor fills
 * named values from the copy, the skin asks checkCondition and createView what to show, and update
 * reacts to the identifier field and the picture buttons. Identifier and picture changes go into
 * the working copy at once, whereas typed texts stay in their values until apply() collects both
 * kinds into the real description.
 */
#include "browser/archives/archiveinfocontroller.h"

#include <cctype>
#include <string>

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/uimage.h"
#include "gui/imagedialogs/uimagepreview.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/text/ulabel.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "io/paths/fnpath.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveresource.h"

CM_DEFINE_CLASS_RECORD(ArchiveInfoController, CmObject, nullptr, 0)

namespace
{
UTranslatableText archiveInfoSelectImageTitle{"Select Image..."};
UTranslatableText archiveInfoLoadFailedFormat{"Failed to load image %s!"};
UTranslatableText archiveInfoResizeFormat{"Image too big, size will be adjusted to %d x %d. Resizing leads to loss of "
                                          "image quality.\n\nDo you want to contine?"};
UTranslatableText archiveInfoContinueText{"Continue"};
UTranslatableText archiveInfoCancelText{"Cancel"};
UTranslatableText archiveInfoNoImageText{"[No Image]"};

// The texts the dialog edits, in the order their values are registered
// (the identifier goes between the manufacturer and the comment).
constexpr const char* kArchiveInfoTexts[] = {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website"};
constexpr int16_t kArchiveInfoOpaque = 255;

// Strips blanks, tabs and line ends from both ends: two spaces, "{AB}" and a newline give first 2
// and last 5, so four characters are kept. Null or all-blank text gives an empty string.
std::string archiveInfoTrimmed(const char* text)
{
    std::string trimmed = text ? text : "";
    const size_t first = trimmed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = trimmed.find_last_not_of(" \t\r\n");
    return trimmed.substr(first, last - first + 1);
}

void archiveInfoSetText(UValue* value, const char* text)
{
    if (auto* string = cmCast<UStringValue>(value))
        string->setString(text);
}

// A copy of the description's resources (each a new resource sharing the
// bitmap) in place of the target's own pictures.
void archiveInfoCopyPicture(ArchiveInfo& target, const ArchiveInfo& source, const char* name)
{
    UBitmap* bitmap = source.getBitmap(name);
    ArchiveResource* old = target.findResource(name);
    // Without a source bitmap the target keeps what it has, so a picture can be replaced this way
    // but not removed. An identical bitmap pointer means nothing changed, and no new resource is
    // made.
    if (!bitmap || (old && old->getBitmap() == bitmap))
        return;
    CmRef<ArchiveResource> resource = CmRef<ArchiveResource>::adopt(new ArchiveResource(name, bitmap));
    target.addResource(resource.get(), true);
}
}  // namespace

ArchiveInfoController::ArchiveInfoController(ArchiveInfo* info, int32_t flags)
    : description(CmRef<ArchiveInfo>::retain(info)), flags(flags)
{
    // With a null description there is no working copy. The values are still registered, but
    // blank, and update() and apply() then leave the pictures and identifier alone.
    if (info)
        working = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(*info));
    FString text;
    auto addText = [&](const char* name, CmObject* controller, int32_t tag)
    {
        UValue* value = addStringValue(controller, tag, name);
        if (working)
            archiveInfoSetText(value, working->getValue(text, name).text());
    };
    addText("FriendlyName", nullptr, 0);
    addText("ShortName", nullptr, 0);
    addText("Manufacturer", nullptr, 0);
    addText("GUID", this, kGuidTag);
    addText("Comment", nullptr, 0);
    addText("Path", nullptr, 0);
    addText("Website", nullptr, 0);
    addBoolValue(this, kSelectImageTag, "selectImage");
    addBoolValue(this, kSelectIconTag, "selectIcon");
    // The general setting has to come first, because the next two lines make exceptions to it for
    // "Path" and "GUID".
    enableAll(canEdit());
    enableValueByName("Path", (flags & kPathEditable) != 0);
    enableValueByName("GUID", true);
}

bool ArchiveInfoController::checkCondition(const char* name)
{
    if (!name)
        return false;
    const std::string word = name;
    if (word == "extended")
        return (flags & kExtended) != 0;
    if (word == "canEdit")
        return canEdit();
    if (word == "hasWebsite")
    {
        FString website;
        // Reads the working copy, which typed texts don't reach, so the answer reflects the
        // website at construction and not what the user has entered since.
        return working && !working->getValue(website, "Website").isEmpty();
    }
    // The condition names are also the resource names, so name can go straight to getBitmap.
    if (word == ArchiveResource::kImageName || word == ArchiveResource::kIconName)
        return working && working->getBitmap(name) != nullptr;
    return false;
}

UView* ArchiveInfoController::createView(FViewNode* node, UIDescription*)
{
    if (!node)
        return nullptr;
    const bool isImage = CmObject::isSameName(ArchiveResource::kImageName, node->getName());
    if (!isImage && !CmObject::isSameName(ArchiveResource::kIconName, node->getName()))
        return nullptr;
    const URect rect = node->getRect();
    UBitmap* bitmap =
        working ? working->getBitmap(isImage ? ArchiveResource::kImageName : ArchiveResource::kIconName) : nullptr;
    auto* view = cmCast<UImage>(UImage::createImage(rect, bitmap, kImageViewStyle));
    if (!view)
        return nullptr;
    (isImage ? imageView : iconView) = view;
    // The placeholder is for a main picture that can't be added by the user; an empty icon, or an
    // editable dialog, gets no label.
    if (isImage && !bitmap && !canEdit())
        view->addChild(new ULabel(FTypes::Rect(0, 0, rect.right - rect.left, rect.bottom - rect.top),
                                  getTranslatedText(archiveInfoNoImageText), ULabel::kDefaultAlignment, 0));
    return view;
}

void ArchiveInfoController::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    // The text values are registered with tag 0 and so go to the base class, as do subjects that
    // aren't values. Past this point working is known to exist, which takeGuid and selectPicture
    // rely on.
    if (!value || !working || value->getTag() < kSelectImageTag)
    {
        CmObject::update(subject, message);
        return;
    }
    switch (value->getTag())
    {
        case kGuidTag:
            takeGuid(value);
            break;
        case kSelectImageTag:
        case kSelectIconTag:
            // A button's change back to zero is ignored, so one press does not open the file
            // dialog twice.
            if (value->getValue() != 0)
                selectPicture(value->getTag());
            break;
        default:
            break;
    }
}

void ArchiveInfoController::takeGuid(UValue* value)
{
    // The "GUID" field is enabled even in a read-only dialog. There the typed text is not taken,
    // and the line at the end puts the stored identifier back.
    if (canEdit())
    {
        FString typed;
        value->toString(typed);
        working->setValue("GUID", archiveInfoTrimmed(typed.text()).c_str());
    }
    // Text that does not parse gives way to the identifier in force.
    FString shown;
    archiveInfoSetText(value, working->getValue(shown, "GUID").text());
}

void ArchiveInfoController::selectPicture(int32_t tag)
{
    CmRef<FPath> file = CmRef<FPath>::adopt(selectImageFile(getTranslatedText(archiveInfoSelectImageTitle), true));
    if (!file)
        return;
    char nativePath[FNPath::kNativeSize] = {};
    if (auto* native = cmCast<FNPath>(file.get()))
        native->toNative(nativePath);
    CmRef<UDIBitmap> picture = CmRef<UDIBitmap>::adopt(UDIBitmap::UDIBitmapFromFile(nativePath, 32));
    if (!picture || !picture->hasPixels())
    {
        FString message;
        message.printf(getTranslatedText(archiveInfoLoadFailedFormat), file->getName() ? file->getName() : "");
        UAlert::showNoteAlert(message.text());
        return;
    }
    const bool isImage = tag == kSelectImageTag;
    UImage* view = isImage ? imageView : iconView;
    // The size limit is that of the view on screen, if the skin made one; otherwise 128 for the
    // picture or 16 for the icon, in both directions.
    int32_t width = isImage ? kImageSize : kIconSize;
    int32_t height = width;
    if (view)
    {
        width = view->getRect().right - view->getRect().left;
        height = view->getRect().bottom - view->getRect().top;
    }
    // One side too large is enough: for a 128 x 128 view, 200 x 100 asks the user, while 128 x 100
    // is taken as it is. Smaller pictures are not enlarged.
    if (picture->getWidth() > width || picture->getHeight() > height)
    {
        FString question;
        question.printf(getTranslatedText(archiveInfoResizeFormat), width, height);
        // Any answer other than 1 ends here, before the working copy or the view has been touched.
        if (UAlert::showCautionAlert(question.text(), getTranslatedText(archiveInfoContinueText),
                                     getTranslatedText(archiveInfoCancelText)) != 1)
            return;
        CmRef<UDIBitmap> fitted = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 24));
        fitted->drawFrom(picture.get(), picture->getRect(), fitted->getRect(), UBitmap::kModeCopy);
        picture = fitted;
    }
    // Makes a 32-bit picture fully opaque. One that was resized above is 24 bits deep and skips
    // this.
    if (picture->getDepth() == 32)
        picture->setAlpha(kArchiveInfoOpaque);
    const char* name = isImage ? ArchiveResource::kImageName : ArchiveResource::kIconName;
    CmRef<ArchiveResource> resource = CmRef<ArchiveResource>::adopt(new ArchiveResource(name, picture.get()));
    // Stored in the working copy, so the real description keeps its old picture until apply(). The
    // view is refreshed separately below, since it was given its bitmap when it was created.
    working->addResource(resource.get(), true);
    if (view)
        view->replaceBitmap(picture.get());
}

void ArchiveInfoController::apply()
{
    if (!canEdit() || !description || !working)
        return;
    // The texts are read from the dialog's values because the working copy still holds the ones
    // from construction. "Path" is not in the list, so an edited path is not written back.
    for (const char* name : kArchiveInfoTexts)
    {
        FString text;
        if (UValue* value = getValue(name))
            value->toString(text);
        // setValue is given an empty string in place of a null text, so a cleared field clears the
        // entry in the description.
        description->setValue(name, text.text() ? text.text() : "");
    }
    // Taken from the working copy and not from the field: takeGuid has already stored the accepted
    // identifier there, so text still in the field can't bring in a malformed one.
    description->setGuid(working->getGuid());
    archiveInfoCopyPicture(*description, *working, ArchiveResource::kImageName);
    archiveInfoCopyPicture(*description, *working, ArchiveResource::kIconName);
}
