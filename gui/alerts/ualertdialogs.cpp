/*
 * Keeps the registered alert dialogs in one atomic pointer, so that any thread may look them up
 * while another replaces them.
 */
#include "gui/alerts/ualertdialogs.h"

#include <atomic>

namespace
{

std::atomic<UAlertDialogs*> registeredDialogs{nullptr};

}  // namespace

UAlertDialogs* UAlertDialogs::get()
{
    return registeredDialogs.load(std::memory_order_acquire);
}

UAlertDialogs* UAlertDialogs::set(UAlertDialogs* dialogs)
{
    return registeredDialogs.exchange(dialogs, std::memory_order_acq_rel);
}
