#pragma once
// UExpandView: a collapsible section. The title strip (the height of the
// rectangle given at construction) is always shown; the expansion view is
// added below it while the section is expanded. The expansion view is built
// on demand from a skin template with the section's controller and, unless
// kStaticExpand is set, released again on collapse after the controller was
// told "Reset State", so that it starts fresh next time.
//
// Sections under one group container (the nearest ancestor that answers 1
// to "UExpandViewAware", such as a rack) behave like an accordion: a plain
// toggle that expands collapses the others, Option sets every section of
// the group, Command changes only the one.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/text/fstring.h"
#include "gui/views/uview.h"

class IController;

class UExpandView : public UView
{
    CM_DECLARE_CLASS_COMMON(UExpandView, UView)
public:
    static constexpr int32_t kTitle = 0x01;
    static constexpr int32_t kExchange = 0x02;
    static constexpr int32_t kExpandWhenReady = 0x04;
    static constexpr int32_t kStaticExpand = 0x08;
    static constexpr int32_t kTitleExpand = 0x10;
    // Modifier bits of the toggle.
    static constexpr uint32_t kOptionKey = 2;
    static constexpr uint32_t kCommandKey = 4;

    UExpandView() = default;
    // With kTitle a label showing the title text is added.
    UExpandView(const FTypes::Rect& rect, int32_t options, const char* title);
    // Releases a detached expansion view and the controller.
    ~UExpandView() override;
    // The settings only (options, title, title height, template, identifier);
    // the copy holds no expansion view and no controller.
    CmObject* clone() const override;

    // Ignored when a template or a controller is set already. The controller
    // is retained.
    void setTemplate(const char* templateName, IController* controller);
    // Only when none is set; the section takes over the reference.
    void setExpansionView(UView* view);
    // True on success or when already in that state; false when the
    // expansion view cannot be had.
    bool setExpanded(bool state);
    // The user's toggle, with the modifier keys held (see above).
    bool setExpandedWithModifiers(bool state, uint32_t modifiers);
    void expandExclusively();
    void setAllExpanded(bool state);
    // The nearest ancestor that declares itself a group, or null.
    UView* findGroup() const;
    // The sections under the group (this one alone without a group); true
    // when there are more than one.
    bool hasGroupSiblings(std::vector<UExpandView*>& out) const;

    bool isExpanded() const { return expanded; }
    int32_t getOptions() const { return options; }
    int32_t getTitleHeight() const { return titleHeight; }
    const FString& getTitle() const { return title; }
    // The title, "" when there is none.
    const char* getTitleText() const { return title.text() ? title.text() : ""; }
    UView* getExpansionView() const { return expansion; }
    void setIdentifier(const char* text) { identifier = text; }
    const FString& getIdentifier() const { return identifier; }

    bool onMouseDown(const FTypes::Point& where) override;
    bool containsView(UView* view) override;
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;

private:
    void placeSelf(const FTypes::Rect& rect, bool redraw);

    int32_t options = 0;
    bool expanded = false;
    int32_t titleHeight = 0;
    UView* expansion = nullptr;
    IController* controller = nullptr;
    FString templateName;
    FString identifier;
    FString title;
};
