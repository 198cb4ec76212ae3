/*
 * Carries out a component's progress calls on a progress dialog. start creates the dialog for the
 * asked kind, the setters and show reach it only after check has found it still there, and finish
 * closes it so that start can be called again. In a two-bar run the plain setters drive the step
 * bar and its text, while the detail calls drive the dialog's main bar and message. Texts are cut
 * to a fixed length on the way in.
 */
#include "gui/progress/uplugprogress.h"

#include <algorithm>
#include <limits>
#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS(UPlugProgress, CmObject)

constinit const FUID IProgress::iid(0xEC01E581, 0xCC4E4A06, 0xAFD4AD62, 0xBDBDBE15);

namespace
{

// The component's text, at most IProgress::kMaxTextLength bytes of it.
std::string boundedText(const char* text)
{
    if (!text)
        return {};
    size_t length = 0;
    // The length is tested before the byte is read, so a text without a terminator is read no
    // further than the limit.
    while (length < size_t(IProgress::kMaxTextLength) && text[length])
        ++length;
    return std::string(text, length);
}

int32_t saturatedSum(int32_t value, int32_t delta)
{
    // Added in 64 bits and then clamped: 2147483647 plus 1 stays 2147483647 instead of
    // overflowing.
    const int64_t sum = int64_t{value} + delta;
    return int32_t(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

FUnknown* createPlugProgress()
{
    // The cast selects the IProgress part of an object with two bases, the same pointer that
    // queryInterface hands out.
    return static_cast<IProgress*>(new UPlugProgress);
}

void registerProgressHostClass()
{
    FHostClasses::addClass(IProgress::iid, &createPlugProgress);
}

FHostClassRegistrar progressHostClassRegistrar(&registerProgressHostClass);

}  // namespace

UPlugProgress::~UPlugProgress()
{
    if (dialog)
        dialog->close();
}

int32_t UPlugProgress::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IProgress::iid)
    {
        // This reference belongs to the caller, who gives it back with release.
        addRef();
        *object = static_cast<IProgress*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t UPlugProgress::check() const
{
    if (!dialog)
        return kNotInitialized;
    // The callers return any non-zero answer as their own result, so this relies on kResultOk
    // being 0.
    return dialog->isGone() ? kWrongState : kResultOk;
}

UMultiStepProgressDialog* UPlugProgress::steps() const
{
    // The cast holds because start sets twoBars only for a dialog it made as
    // UMultiStepProgressDialog.
    return twoBars ? static_cast<UMultiStepProgressDialog*>(dialog.get()) : nullptr;
}

int32_t UPlugProgress::start(int32_t kind, const char* title, bool* cancelFlag)
{
    UController* controller = UController::get();
    // A dialog that is gone but not yet finished still counts as a run, so finish has to come
    // before the next start.
    if ((controller && controller->isQuitting()) || dialog)
        return kWrongState;
    const std::string text = boundedText(title);
    // Null is passed on as null, so that the dialog takes its translated default title; an empty
    // title stays empty.
    const char* name = title ? text.c_str() : nullptr;
    UProgressDialog* made = nullptr;
    switch (kind)
    {
        case kTimeLine:
            made = new UProgressDialog(name, cancelFlag, UProgressDialog::kRemainingTime);
            break;
        case kIndeterminate:
            made = new UProgressDialog(name, cancelFlag, UProgressDialog::kIndeterminate);
            break;
        case kTwoBars:
            made = new UMultiStepProgressDialog(name, cancelFlag, 0);
            break;
        default:
            // Nothing has been stored yet, so start can be called again with a valid kind.
            return kResultFalse;
    }
    // The creator's reference belongs to the window, which gives it back
    // when it goes; this one is the run's own.
    dialog = CmRef<UProgressDialog>::retain(made);
    twoBars = kind == kTwoBars;
    return kResultOk;
}

int32_t UPlugProgress::setMinimum(int32_t minimum)
{
    if (const int32_t result = check())
        return result;
    if (UMultiStepProgressDialog* multi = steps())
        multi->setStepMinimum(minimum);
    else
        dialog->setMinimum(minimum);
    return kResultOk;
}

int32_t UPlugProgress::setMaximum(int32_t maximum)
{
    if (const int32_t result = check())
        return result;
    if (UMultiStepProgressDialog* multi = steps())
        multi->setStepMaximum(maximum);
    else
        dialog->setMaximum(maximum);
    return kResultOk;
}

int32_t UPlugProgress::setProgress(int32_t position)
{
    if (const int32_t result = check())
        return result;
    if (UMultiStepProgressDialog* multi = steps())
        multi->setStepProgress(position);
    else
        dialog->setProgress(position);
    return kResultOk;
}

int32_t UPlugProgress::setText(const char* text)
{
    if (const int32_t result = check())
        return result;
    const std::string bounded = boundedText(text);
    if (UMultiStepProgressDialog* multi = steps())
        multi->setStepText(bounded.c_str());
    else
        dialog->setText(bounded.c_str());
    return kResultOk;
}

int32_t UPlugProgress::setDetailMaximum(int32_t maximum)
{
    if (const int32_t result = check())
        return result;
    // Tested after check, so a missing or vanished dialog answers its own code and kResultFalse
    // means a run with a single bar.
    if (!twoBars)
        return kResultFalse;
    dialog->setMaximum(maximum);
    return kResultOk;
}

int32_t UPlugProgress::advanceDetail(int32_t delta)
{
    if (const int32_t result = check())
        return result;
    // There is no two-bar test here: in a single-bar run this moves the only bar, for example from
    // 40 to 45 with a delta of 5.
    dialog->setProgress(saturatedSum(dialog->getProgress(), delta));
    return kResultOk;
}

int32_t UPlugProgress::setDetailText(const char* text)
{
    if (const int32_t result = check())
        return result;
    if (!twoBars)
        return kResultFalse;
    dialog->setText(boundedText(text).c_str());
    return kResultOk;
}

int32_t UPlugProgress::show()
{
    if (const int32_t result = check())
        return result;
    dialog->show();
    return kResultOk;
}

int32_t UPlugProgress::finish()
{
    // Tests only the pointer and not check, because a run whose dialog is gone must still be
    // ended.
    if (!dialog)
        return kNotInitialized;
    // A dialog that went away only gives back the references still held.
    dialog->close();
    dialog.reset();
    twoBars = false;
    return kResultOk;
}
