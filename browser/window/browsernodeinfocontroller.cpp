/*
 * Turns one browser node into a set of disabled text values that a skin dialog displays, plus a
 * button value that the controller listens to. The constructor fills the values once, so later
 * changes to the node do not reach them. While the dialog runs, conditions are answered from those
 * values or from the node's path, and the button's change comes back through update. The node may
 * be null throughout.
 */
#include "browser/window/browsernodeinfocontroller.h"

#include "base/object/cmcast.h"
#include "browser/nodes/browsernode.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/controls/uimage.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/icons/platformicons.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vsturl.h"

CM_DEFINE_CLASS_RECORD(BrowserNodeInfoController, CmObject, nullptr, 0)

namespace
{
// Size of the plug-in file system's display texts.
constexpr size_t kNodeInfoDisplayTextSize = 1024;

// Where the node lives, as the user reads it: an archive URL in the plug-in
// file system's display form, any other path as its full text.
void nodeLocationText(BrowserNode& node, FString& out)
{
    FPath* path = node.getPath();
    // Leaves out as the caller passed it; the constructor passes an empty string, so "hasPath"
    // then fails.
    if (!path)
        return;
    FString full;
    path->getFullPath(full);
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    // Without a plug-in file system even an archive URL is shown as its raw full path.
    if (!path->isClass("FUrl") || !fileSystem)
    {
        out = full;
        return;
    }
    VstUrl url(full.text());
    char display[kNodeInfoDisplayTextSize] = {};
    fileSystem->normalizeName(display, url);
    out = display;
}

// The information text on one line, without the leading name the file
// nodes start it with.
void nodeInfoText(BrowserNode& node, FString& out)
{
    if (!node.getInfoText(out))
    {
        out = "";
        return;
    }
    out.replaceChar('\n', ' ');
    const FString& name = node.getName();
    // The extra 1 takes the separator after the name: with the name "Kick.wav", "Kick.wav 44100
    // Hz" loses 9 characters and becomes "44100 Hz".
    if (!name.isEmpty() && out.findString(name, -1, 0) == 0)
        out.removeRange(0, name.length() + 1);
}

FNPath* nodeInfoNativePath(BrowserNode* node)
{
    return node ? cmCast<FNPath>(node->getPath()) : nullptr;
}
}  // namespace

BrowserNodeInfoController::BrowserNodeInfoController(BrowserNode* infoNode) : node(infoNode)
{
    FString type;
    FString location;
    FString info;
    // Without a node the four values are still created, with empty texts, so lookups by name find
    // them.
    if (node)
    {
        const char* typeName = node->getTypeName();
        type = typeName && typeName[0] ? typeName : kVirtualFolderText;
        nodeLocationText(*node, location);
        nodeInfoText(*node, info);
    }
    // The table only borrows the strings' buffers, so type, location and info must stay unchanged
    // until the loop has read them.
    const char* texts[][2] = {{"name", node ? node->getName().text() : ""},
                              {"type", type.text()},
                              {"path", location.text()},
                              {"info", info.text()}};
    for (const auto& entry : texts)
    {
        UValue* value = addStringValue(nullptr, 0, entry[0]);
        value->fromString(entry[1] ? entry[1] : "");
        value->setEnabled(false);
    }
    // Registers this controller as listener; the tag is how update recognises the button.
    addBoolValue(this, kRevealTag, "showInExplorer");
}

BrowserNodeInfoController::~BrowserNodeInfoController()
{
    // The button's value points back to this controller: it goes first.
    removeAll();
}

bool BrowserNodeInfoController::runDialog()
{
    return UStandardDialog::run(kDialogName, this, 0, nullptr, nullptr, nullptr, nullptr);
}

bool BrowserNodeInfoController::checkCondition(const char* condition)
{
    // Tests the stored value rather than the node, so a condition agrees with the text on show.
    auto hasText = [this](const char* valueName)
    {
        FString text;
        getTextByName(valueName, text);
        return !text.isEmpty();
    };
    if (CmObject::isSameName(condition, "hasPath"))
        return hasText("path");
    if (CmObject::isSameName(condition, "hasInfo"))
        return hasText("info");
    if (CmObject::isSameName(condition, "isNativeFile"))
        return nodeInfoNativePath(node) != nullptr;
    return false;
}

UView* BrowserNodeInfoController::createView(FViewNode* viewNode, UIDescription*)
{
    if (!viewNode || !CmObject::isSameName(viewNode->getName(), "icon"))
        return nullptr;
    UBitmap* icon = node ? node->getIcon() : nullptr;
    if (!icon)
    {
        // Made on first need and kept in the member, so later calls reuse the same bitmap.
        if (!folderIcon)
            folderIcon = CmRef<UBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kFolder));
        icon = folderIcon.get();
    }
    return new UImage(viewNode->getRect(), icon);
}

void BrowserNodeInfoController::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value)
        return CmObject::update(subject, message);
    // A change back to 0 is ignored, so only switching the button on reveals the file.
    if (value->getTag() != kRevealTag || value->getValue() == 0)
        return;
    FNPath* path = nodeInfoNativePath(node);
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (path && fileSystem)
        fileSystem->revealInFinder(path);
}
