#pragma once
// UPopupSelectorWindow: the pop-up window in which a UPopupSelector runs its
// pick. The content view is its only child. While the button is held the
// highlight follows the mouse, and dragging above or below the content
// scrolls its scroll view, faster the farther away the mouse is. The pick
// ends with the highlighted cell on a release inside the content or Return
// with a selection, and without one on Escape, a user cancel, a click
// outside, or when the window is closed or disposed by any other path.
//
// The row, column and result variables are the caller's (popup's); the
// window stops writing them once it has closed.
//
// GUI thread only.

#include <cstdint>

#include "gui/overlays/upopupwindow.h"

class UPopupSelector;
class UScrollView;

class UPopupSelectorWindow : public UPopupWindow
{
public:
    // Its own class record (cmCast tells it apart), but by name it answers
    // as the pop-up window it is to the rest of the toolkit. It is not
    // cloned: a plain pop-up window would lose the selector and the answers.
    static FClassRecord classRecord;
    const FClassRecord* getClassInfo() const override { return &classRecord; }
    const char* getClassName() const override { return "UPopupWindow"; }
    bool isClass(const char* name) const override { return CmObject::isSameName("UPopupWindow", name); }

    UPopupSelectorWindow(UPopupSelector* selector, uint32_t style, UView* content, const FTypes::Rect& frame,
                         int32_t* row, int32_t* column, bool* result);
    ~UPopupSelectorWindow() override;
    CmObject* clone() const override { return nullptr; }

    bool onMouseDown(const FTypes::Point& where) override;
    bool onMouseMove(const FTypes::Point& where) override;
    bool onMouseEnter(const FTypes::Point& where) override { return onMouseMove(where); }
    bool onMouseUp(const FTypes::Point&) override { return true; }
    bool onMouseLeave(const FTypes::Point&) override { return true; }
    bool onKeyDown(const UKeyCode& key) override;
    bool onKeyUp(const UKeyCode&) override { return true; }
    // Closes the window: the pick ends (without a result unless one was set).
    bool makeInactive() override;
    bool close() override;
    void dispose() override;

    // result = ok, but false when no cell is highlighted; then closes.
    void closeWithResult(bool ok);
    // The scroll loop's wait between steps for a mouse this many pixels
    // above or below the content: 105 - 15 * (distance / 10) ms, but 5 ms
    // from where that reaches 4 or less.
    static int32_t autoScrollInterval(int32_t distance);

    UScrollView* getScrollView() const { return scrollView; }
    UView* getContent() const { return content; }
    // Still the open pick's window.
    bool isPicking() const;

private:
    // Follows the mouse while a button is held.
    void trackSelection();
    void scrollTowards(const FTypes::Point& inContent, uint32_t& lastScroll);
    // The pick is over: no more writes to the caller's variables.
    void endPick();
    void setResult(bool ok);

    UScrollView* scrollView = nullptr;
    UPopupSelector* selector;
    UView* content;
    int32_t* row;
    int32_t* column;
    bool* result;
};
