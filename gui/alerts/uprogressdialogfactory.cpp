/*
 * Creates progress hooks through a replaceable factory function held in an atomic pointer, with a
 * plain hook as the fallback.
 */
#include "gui/alerts/uprogressdialogfactory.h"

#include <atomic>

namespace
{

std::atomic<UProgressDialogFactory::Factory> registered{nullptr};

}  // namespace

std::unique_ptr<UProgressHook> UProgressDialogFactory::create(const char* title, const char* text, int32_t options)
{
    // A factory that returns null also falls through to the plain hook, which takes the text but
    // neither title nor options.
    if (Factory factory = registered.load(std::memory_order_acquire))
        if (std::unique_ptr<UProgressHook> hook = factory(title, text, options))
            return hook;
    auto hook = std::make_unique<UProgressHook>();
    if (text)
        hook->setText(text);
    return hook;
}

UProgressDialogFactory::Factory UProgressDialogFactory::setFactory(Factory factory)
{
    return registered.exchange(factory, std::memory_order_acq_rel);
}
