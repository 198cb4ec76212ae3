#pragma once
// UBaseView: the view that forms the content of a top-level window. It
// decides in which kind of window its tree is shown and can move itself
// between kinds at run time (windowize):
//   0 leave the window, 1 document window, 2 floating panel ("Always on
//   Top"), 3 pop-up window, 4 the kind stored as "State" in the view's
//   defaults group (1 when none), 5 modeless dialog window.
// Every windowize into a window writes "State" = kind into the defaults
// group named by the storage name. A kind outside 0..5 (also a stored one)
// creates, reuses and touches no window and answers null.
//
// While it is the only child of its window it stands for the window: title,
// size limits, ideal rectangle, help topic, position and size act on the
// window.
//
// Storage name: set explicitly, else the class name of a class derived from
// UBaseView, else (a plain UBaseView given a controller) the class name of
// the controller's object.
//
// GUI thread only.

#include <cstdint>

#include "base/text/fstring.h"
#include "gui/drawing/ubrush.h"
#include "gui/views/uview.h"

class IController;
class UScheme;
class IWindowShape;
class UWindow;

class UBaseView : public UView
{
    CM_DECLARE_CLASS_COMMON(UBaseView, UView)
public:
    // Window kinds.
    static constexpr int32_t kNoWindow = 0;
    static constexpr int32_t kDocumentWindow = 1;
    static constexpr int32_t kPanel = 2;
    static constexpr int32_t kPopupWindow = 3;
    static constexpr int32_t kStoredKind = 4;
    static constexpr int32_t kDialogWindow = 5;
    // Options: windowized with kind 4 (enables "Always on Top").
    static constexpr uint32_t kKindRestorable = 0x1;
    // Flags.
    static constexpr uint32_t kPositionSet = 0x1;
    static constexpr uint32_t kBackgroundSet = 0x2;
    static constexpr uint32_t kFocusOnClick = 0x4;
    // The "Always on Top" context-menu command.
    static constexpr int32_t kAlwaysOnTopTag = 111000;
    static constexpr const char* kStateKey = "State";

    UBaseView(const FTypes::Rect& frame, uint32_t windowStyle, const char* name);
    // An empty frame and empty size limits.
    UBaseView();
    ~UBaseView() override;
    // Fields copied; the copy holds its own reference of the controller.
    CmObject* clone() const override;

    // Moves the view into a new window of the kind (see above); the new
    // window, or for kind 0 the window it left (already disposed: compare
    // only), or null.
    UWindow* windowize(int32_t kind, bool center, bool show);
    // "State" = kind unless stored already and not overwrite.
    bool storeWindowKind(int32_t kind, bool overwrite);
    void setController(IController* controller);
    IController* getController() const { return controller; }
    void setWindowKind(int32_t kind) { windowKind = kind; }
    int32_t getWindowKind() const { return windowKind; }
    uint32_t getWindowStyle() const { return windowStyle; }
    // The style of the windows made from now on.
    void setWindowStyle(uint32_t style) { windowStyle = style; }
    uint32_t getOptions() const { return options; }
    void setScheme(UScheme* newScheme) { scheme = newScheme; }
    // The own scheme, else the view's (the parent's).
    UScheme* getScheme() override;
    void setBackground(const UBrush& brush);
    void setControllerFocusOnClick() { flags |= kFocusOnClick; }
    bool focusController();
    virtual void setHelpTopic(const char* topic);
    const char* getHelpTopic() const { return helpTopic.text() ? helpTopic.text() : ""; }
    void setTemplateName(const char* name) { templateName = name ? name : ""; }
    const char* getTemplateName() const { return templateName.text() ? templateName.text() : ""; }
    // The window shape of the shared skin wizard's template of the template
    // name; null without wizard, template or shape.
    IWindowShape* getTemplateShape() const;
    void setStorageName(const char* name) { storageName = name ? name : ""; }
    // The storage name by the rule above.
    const char* getStorageName();
    void setSizeLimits(const FTypes::Rect& limits);
    const FTypes::Rect& getSizeLimits() const { return sizeLimits; }
    void setIdealRect(const FTypes::Rect& rect);
    void setWindowPosition(const FTypes::Point& where);
    void getWindowPosition(FTypes::Point& out);
    void setWindowSize(const FTypes::Point& size);
    void getWindowSize(FTypes::Point& out);
    // As content view: the window counts as placed (UWindow::setPositioned)
    // or not.
    void setWindowPositioned(bool positioned);
    void bringWindowToFront();
    // The hosting window when this view is its only child.
    UWindow* getContentWindow();
    virtual void closeWindow();

    // ----- UView ----------------------------------------------------------------------
    bool show() override;
    bool hide() override;
    void setName(const char* name) override;
    // The single content child's new place resizes this view and asks the
    // parent (the window) to place it in turn.
    bool placeChild(UView* child, const FTypes::Rect& rect, bool redraw) override;
    bool onMouseDown(const FTypes::Point& where) override;
    bool onDetached(UView* window) override;
    // In a window: a non-empty help topic and the window shape of the
    // template the view was built from go to the window.
    bool onAttached(UView* window) override;
    // As content of a window with a controller of its own (not this view):
    // the window's state; otherwise nothing. True.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
    // "ContextMenu", "MenuSelect", "SetActivePane", others to the controller.
    int32_t handleMessage(FMessage* message) override;

private:
    UWindow* hostWindow();
    UWindow* makeWindow(int32_t kind);
    // The message to the controller (its object when it has one), unless
    // the controller is the window's own or its object is this view; 0 when
    // not offered.
    int32_t offerToController(FMessage* message);

    uint32_t windowStyle = 0;
    int32_t windowKind = kNoWindow;
    uint32_t options = 0;
    FTypes::String storageName;
    FTypes::String helpTopic;
    IController* controller = nullptr;
    FTypes::String templateName;
    FTypes::Rect idealRect;
    FTypes::Rect sizeLimits{80, 20, 10000, 10000};
    UBrush background;
    uint32_t flags = 0;
    UScheme* scheme = nullptr;
};
