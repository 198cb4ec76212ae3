/*
 * Connects the open and save values of a text window to file dialogs, the document stream and the
 * viewer. A value change arrives in update, which runs open or save; open passes the chosen stream
 * to setDocument, which hands it to the viewer and retitles the window. A view built by createView
 * starts on the current document, and setDocument refreshes it later. The viewer is a plain
 * pointer that watchViewer and the kDestroyed message keep up to date.
 */
#include "gui/texteditor/utexteditcontroller.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "base/filetypes/ffiletype.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/scroll/uscrollview.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/text/utextstreamviewer.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fpath.h"
#include "io/streams/ffilestream.h"

CM_DEFINE_CLASS_RECORD(UTextEditController, CmObject, nullptr, 0)

namespace
{

UTranslatableText openTitle = {"Open File"};
UTranslatableText saveTitle = {"Save File"};
UTranslatableText untitled = {"Untitled"};

constexpr uint32_t kViewerScrollOptions = 0x93;

}  // namespace

UTextEditController::UTextEditController(FStream* given) : document(CmRef<FStream>::retain(given))
{
    addBoolValue(this, kOpenFileTag, "openFile");
    addBoolValue(this, kSaveFileTag, "saveFile");
    fileTypes.append(const_cast<FFileType*>(&getTextFileType()));
}

UTextEditController::UTextEditController(const UTextEditController& other)
    : CmObject(other), UValueContainer(other), document(other.document), fileTypes(other.fileTypes)
{
    moveController(static_cast<const CmObject*>(&other), this);
    // The copy registers with the viewer in its own right, because the original's registration
    // ends with the original.
    watchViewer(other.viewer);
}

UTextEditController::~UTextEditController()
{
    // Deregisters first, so that a viewer living longer than the controller keeps no dependent
    // that is gone.
    watchViewer(nullptr);
    removeAll();
}

void UTextEditController::watchViewer(UTextStreamViewer* newViewer)
{
    if (viewer == newViewer)
        return;
    if (viewer)
        viewer->removeDependent(this);
    viewer = newViewer;
    if (viewer)
        viewer->addDependent(this);
}

const FFileType& UTextEditController::getTextFileType()
{
    static const FFileType type("Text File", "TXT", "txt", "txt");
    return type;
}

void UTextEditController::setDocument(FStream* stream)
{
    document = CmRef<FStream>::retain(stream);
    if (viewer)
        viewer->setStream(stream);
    // A null title makes updateWindowTitle take the name from document, so this has to follow the
    // assignment.
    updateWindowTitle(nullptr);
}

void UTextEditController::addFileType(const FFileType& type)
{
    fileTypes.append(const_cast<FFileType*>(&type));
}

UWindow* UTextEditController::findWindow()
{
    UDesktop* desktop = UDesktop::get();
    return desktop ? desktop->findWindowByController(this) : nullptr;
}

void UTextEditController::updateWindowTitle(const char* title)
{
    UWindow* window = findWindow();
    if (!window)
        return;
    if (title)
    {
        window->setName(title);
        return;
    }
    FFileStream* file = cmCast<FFileStream>(document.get());
    if (file && file->getPath())
        window->setName(file->getPath()->getName());
    else
        window->setName(getTranslatedText(untitled));
}

UView* UTextEditController::createView(FViewNode* node, UIDescription*)
{
    if (!node || std::string_view(node->getName()) != "editView")
        return nullptr;
    // The viewer sits inside the scroll view, so it takes the node's size but starts at 0, 0: a
    // node rectangle of 10, 20, 210, 120 gives 0, 0, 200, 100.
    const URect rect = node->getRect();
    auto* made =
        new UTextStreamViewer(FTypes::Rect(0, 0, rect.right - rect.left, rect.bottom - rect.top), document.get());
    watchViewer(made);
    return new UScrollView(rect, kViewerScrollOptions, made, 16);
}

int32_t UTextEditController::handleMessage(FMessage* message)
{
    if (message && message->isName("Before Open"))
    {
        updateWindowTitle(nullptr);
        return 1;
    }
    return 0;
}

void UTextEditController::update(CmObject* subject, int32_t message)
{
    if (viewer && subject == static_cast<CmObject*>(viewer))
    {
        // The viewer is on its way out, so the pointer is simply dropped; watchViewer would call
        // back into it through removeDependent.
        if (message == UView::kDestroyed)
            viewer = nullptr;
        return;
    }
    UValue* value = cmCast<UValue>(subject);
    // A value below 1 is ignored, so a control falling back to 0 does not bring up a second
    // dialog.
    if (!value || value->getValue() < 1)
        return;
    if (value->getTag() == kOpenFileTag)
        open();
    else if (value->getTag() == kSaveFileTag)
        save();
}

void UTextEditController::open()
{
    CmRef<UFileSelector> selector = CmRef<UFileSelector>::adopt(
        new UFileSelector(UFileSelector::kOpenFile, getTranslatedText(openTitle), &fileTypes, 0, nullptr));
    if (selector->run() < 1 || !FFileSystem::instance)
        return;
    FNPath* path = selector->getResult(0);
    if (!path)
        return;
    FStream* stream = FFileSystem::instance->openFile(*path, FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return;
    // setDocument takes a reference of its own, so the one that came with the opened stream is
    // given up afterwards.
    setDocument(stream);
    stream->release();
}

bool UTextEditController::saveTo(FPath& path)
{
    if (!document)
        return false;
    // A raw pointer is enough for the lambda, since document holds its reference during the call.
    FStream* source = document.get();
    return FSafeSave::saveSafely(path, [source](FStream& target) { return source->writeTo(&target); });
}

void UTextEditController::save()
{
    if (!document)
        return;
    CmRef<UFileSelector> selector = CmRef<UFileSelector>::adopt(
        new UFileSelector(UFileSelector::kSaveFile, getTranslatedText(saveTitle), &fileTypes, 0, nullptr));
    if (selector->run() < 1)
        return;
    FNPath* path = selector->getResult(0);
    // A failed save leaves the title alone. A good one changes the title but not document, which
    // stays the stream it was.
    if (path && saveTo(*path))
        updateWindowTitle(path->getName());
}
