#pragma once
// UCustomImage: the skin's "custom" image, whose picture the user replaces
// by dropping an image file on it. The skin's bitmap stays the image's
// current bitmap; what is shown is the source of a UScaledBitmap (the skin's
// bitmap or the dropped file), drawn at natural size or, with kScale,
// scaled to the client area.
//
// The dropped file's path is remembered in the defaults store under the
// group key (the class name, then "\" and the skin's "Skin-Name" info, then
// "\" and the name of the enclosing "UBaseView", each when not empty; fixed
// on the first attach unless given), name "Path": written on every detach
// while a file is shown, read on every attach. A remembered file that
// cannot be read as a picture leaves the picture shown and the stored path
// as they are. A skin reset forgets the path and brings the skin's bitmap
// back.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/controls/customimage/uscaledbitmap.h"
#include "gui/controls/uimage.h"
#include "gui/skin/service/iskindependent.h"
#include "io/paths/fpath.h"

class FNPath;
class UDragPack;

class UCustomImage : public UImage, public ISkinDependent
{
    CM_DECLARE_CLASS_COMMON(UCustomImage, UImage)
public:
    static constexpr const char* kPathName = "Path";
    // Files are read at this depth.
    static constexpr int32_t kFileDepth = 24;

    // bitmap is required; key may be null (built on the first attach).
    UCustomImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t options, const char* key);
    UCustomImage(const UCustomImage& other);
    ~UCustomImage() override;
    CmObject* clone() const override { return copiesOwnClass(this) ? new UCustomImage(*this) : nullptr; }

    // UImage's creator of custom images (registered at start-up under
    // "UCustomImage"); null without a bitmap.
    static UView* create(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style);
    static bool registerCreator();

    // ----- UView ---------------------------------------------------------------
    bool onDragEnter(const FTypes::Point& where, UDragPack* drag) override;
    bool onDragOver(const FTypes::Point& where, UDragPack* drag) override;
    // kDropRefused without an importable image path, else kDropTaken
    // (whether or not the file could be read).
    int32_t onDrop(const FTypes::Point& where, UDragPack* drag) override;
    bool onDetached(UView* parent) override;
    bool onAttached(UView* parent) override;

    // ----- ISkinDependent -----------------------------------------------------------
    void skinChanged() override {}
    void skinReset() override;

    // Reads the file at 24 bits; when it holds pixels it becomes the picture
    // shown and path (a reference is taken) the user path. False, nothing
    // changed, otherwise.
    bool loadUserImage(FPath* path);

    const FString& getKey() const { return key; }
    uint32_t getOptions() const { return options; }
    FPath* getUserPath() const;
    UScaledBitmap* getScaledBitmap() const { return scaled.get(); }

    // Whether the file type of the path is one the bitmap readers import.
    static bool isImportableImage(FPath& path);

protected:
    bool drawContent(UDrawDevice& port, const FTypes::Rect& update) override;

private:
    // True when the view under the point (local) is another view that is
    // neither an image nor a frame, such as a button lying on the image.
    bool isOverOtherView(const FTypes::Point& where);
    // The first native path of the drag, or the first element of its first
    // selection made a path, when it is an importable image; the caller's
    // reference, or null.
    static FNPath* getDraggedImagePath(UDragPack* drag);
    void buildKey();
    void restoreRememberedPath();

    FString key;
    uint32_t options = 0;
    CmRef<FPath> userPath;
    CmRef<UScaledBitmap> scaled;
};
