/*
 * Sends each modal request to one responder, looked up at the moment of the call: the installed
 * one, or the console responder when the pointer is null. That atomic pointer is the only mutable
 * state, so alerts may run on one thread while another swaps the responder. Nothing here deletes a
 * responder, so whoever installs one must keep it alive while it can still be called.
 */
#include "platform/dialogs/platformalerts.h"

#include <atomic>
#include <cstdio>

namespace platform
{

namespace
{

// Passing null for %s is undefined, so a missing message prints as empty text.
const char* orNone(const char* text)
{
    return text ? text : "";
}

// Tells the person reading the program's error output what it would have
// asked, and takes the answer a user pressing return would give.
class ConsoleResponder final : public DialogResponder
{
public:
    int32_t answerStandardAlert(const StandardAlert& alert) override
    {
        std::fprintf(stderr, "[alert] %s\n", orNone(alert.message));
        std::fprintf(stderr, "  buttons: [%s]", alert.defaultText ? alert.defaultText : "OK");
        if (alert.cancelText)
            std::fprintf(stderr, " [%s]", alert.cancelText);
        if (alert.otherText)
            std::fprintf(stderr, " [%s]", alert.otherText);
        std::fprintf(stderr, "\n");
        return kAlertDefaultItem;
    }

    SaveChangesAction answerSaveChanges(const SaveChangesDialog& dialog) override
    {
        std::fprintf(stderr, "[save changes] %s\n  buttons: [Save] [Don't Save] [Cancel]\n", orNone(dialog.message));
        return SaveChangesAction::kSave;
    }

    PopUpMenuChoice answerPopUpMenu(const PopUpMenuRequest& request) override
    {
        std::fprintf(stderr, "[pop-up menu] id %d, %d items: nothing chosen\n", static_cast<int>(request.menuId),
                     static_cast<int>(request.itemCount));
        return {};
    }
};

ConsoleResponder consoleResponder;
std::atomic<DialogResponder*> installed{nullptr};

DialogResponder& responder()
{
    // Pairs with the release half of the exchange below: a thread that sees a new pointer also
    // sees the object behind it fully built.
    DialogResponder* current = installed.load(std::memory_order_acquire);
    return current ? *current : consoleResponder;
}

}  // namespace

DialogResponder* setDialogResponder(DialogResponder* newResponder)
{
    return installed.exchange(newResponder, std::memory_order_acq_rel);
}

bool runStandardAlert(const StandardAlert& alert, int32_t& item)
{
    item = responder().answerStandardAlert(alert);
    // Only items 1 to 3 pass. An answer of 4 or -1 becomes 0 and is reported like an alert that
    // could not be created.
    if (item < kAlertDefaultItem || item > kAlertOtherItem)
        item = 0;
    return item != 0;
}

SaveChangesAction runSaveChangesDialog(const SaveChangesDialog& dialog)
{
    return responder().answerSaveChanges(dialog);
}

PopUpMenuChoice runPopUpMenu(const PopUpMenuRequest& request)
{
    return responder().answerPopUpMenu(request);
}

}  // namespace platform
