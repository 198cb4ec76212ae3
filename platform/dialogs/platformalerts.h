#pragma once

#include <cstdint>

// The modal alerts of the window system, headless: the standard alert with up
// to three buttons and the ask-save-changes dialog. Nobody sits in front of
// the program, so a responder answers them. Tests install a scripted one; the
// built-in responder prints the message and its buttons to stderr and
// answers the default button (the save-changes dialog: save).
//
// The responder may be called from any thread that shows an alert; it must
// answer without waiting for the GUI thread.
namespace platform
{

enum class AlertKind : int32_t
{
    kStop = 0,
    kNote = 1,
    kCaution = 2,
};

// Item numbers of the standard alert's buttons.
enum : int32_t
{
    kAlertDefaultItem = 1,
    kAlertCancelItem = 2,
    kAlertOtherItem = 3,
};

struct StandardAlert
{
    AlertKind kind = AlertKind::kNote;
    const char* message = nullptr;
    // Null leaves the button out; a null default text still shows the
    // default button with the window system's own text ("OK").
    const char* defaultText = nullptr;
    const char* cancelText = nullptr;
    const char* otherText = nullptr;
    // The item that the return key presses (0: none) and the one that the
    // escape key presses (0: none).
    int32_t defaultButton = 0;
    int32_t cancelButton = 0;
    bool movable = true;
    // A check box under the message; its state goes here. Null: no box.
    bool* checkBoxResult = nullptr;
};

enum class SaveChangesAction : int32_t
{
    kNone = 0,  // the dialog ended without an answer
    kSave = 1,
    kDontSave = 2,
    kCancel = 3,
};

struct SaveChangesDialog
{
    const char* message = nullptr;
    // 0: neither closing a document nor quitting.
    int32_t actionKind = 0;
};

// A native pop-up menu about to be tracked: the menu's id, its item count
// and where its first item is placed (global screen pixels).
struct PopUpMenuRequest
{
    int32_t menuId = 0;
    int32_t itemCount = 0;
    int32_t left = 0;
    int32_t top = 0;
};

// The choice that ends a pop-up menu: the menu (the popped-up one or one of
// its sub-menus) and the 1-based item; item 0 means nothing was chosen.
struct PopUpMenuChoice
{
    int32_t menuId = 0;
    int32_t item = 0;
};

class DialogResponder
{
public:
    virtual ~DialogResponder() = default;
    // The item pressed (1, 2 or 3); 0 means the alert could not be created.
    // May write the check box's state.
    virtual int32_t answerStandardAlert(const StandardAlert& alert) = 0;
    virtual SaveChangesAction answerSaveChanges(const SaveChangesDialog& dialog) = 0;
    // A responder that scripts no menus chooses nothing.
    virtual PopUpMenuChoice answerPopUpMenu(const PopUpMenuRequest&) { return {}; }
};

// Installs the responder (null: the built-in one) and returns the one it
// replaces (null when that was the built-in one).
DialogResponder* setDialogResponder(DialogResponder* responder);

// Runs the alert modally. False when it could not be created (item is then
// 0); else true with the item pressed.
bool runStandardAlert(const StandardAlert& alert, int32_t& item);
SaveChangesAction runSaveChangesDialog(const SaveChangesDialog& dialog);

// Tracks a pop-up menu modally: the responder's choice.
PopUpMenuChoice runPopUpMenu(const PopUpMenuRequest& request);

}  // namespace platform
