#pragma once
// UExtensibleView: a base view and, while the bound integer value is above
// 0, an extension view built from a skin template on one side of it. Either
// the extension takes its room from the base (at least 10 pixels of the base
// stay), or with kResize the view grows by the extension and the growth is
// passed up through every ancestor to the window, each level growing by what
// the root allowed. With kSeparator a separator between base and extension
// (the two in reading order) lets the user move the split: thin unless
// kFullSeparator, and with kInv the first of the two takes up size changes.
// A view without it keeps its split with the window state ("BaseViewRect",
// "ExtendedViewRect"); stored rectangles are clamped to the view before use.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/views/uview.h"

class IController;
class UValue;

class UExtensibleView : public UView
{
    CM_DECLARE_CLASS_COMMON(UExtensibleView, UView)
public:
    static constexpr int32_t kSeparator = 0x01;
    static constexpr int32_t kInv = 0x02;
    static constexpr int32_t kResize = 0x04;
    static constexpr int32_t kTop = 0x08;
    static constexpr int32_t kBottom = 0x10;
    static constexpr int32_t kLeft = 0x20;
    static constexpr int32_t kRight = 0x40;
    static constexpr int32_t kFullSeparator = 0x80;
    // The part of the base an extension never takes, in pixels.
    static constexpr int32_t kMinimumBase = 10;

    UExtensibleView() = default;
    // The base view (the view takes over the reference) fills the client
    // area; the value (referenced) and the controller (retained) may be null.
    UExtensibleView(const FTypes::Rect& rect, UValue* value, int32_t style, UView* base, IController* controller,
                    const char* extensionTemplate);
    ~UExtensibleView() override;
    // The settings with their own references on the value and the
    // controller; the copy builds its own base from nothing (no base view).
    CmObject* clone() const override;

    void addExtension();
    void removeExtension();
    // The first child that is neither the base nor a separator, or null.
    UView* findExtensionView() const;
    UView* getBaseView() const { return base; }
    int32_t getStyle() const { return style; }
    // Resizes view to rect through all its ancestors; rect's right and bottom
    // are corrected to the size achieved.
    static void resizeTo(UView* view, FTypes::Rect& rect);
    // Grows view and every ancestor by dx, dy (the root first); dx, dy
    // become the growth the root achieved.
    static void growBy(UView* view, int32_t& dx, int32_t& dy);

    void update(CmObject* subject, int32_t message) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    UValue* value = nullptr;
    int32_t style = 0;
    UView* base = nullptr;  // a child
    IController* controller = nullptr;
    FString extensionTemplate;
};
