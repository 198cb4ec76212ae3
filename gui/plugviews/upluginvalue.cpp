/*
 * Presents one plug-in parameter as a toolkit value. Reads and edits are forwarded to the
 * parameter, by way of its IValue2 face where registration found one. In the other direction,
 * notices enter through update() or changed(), meet in passOn(), and reach the dependents directly
 * on the owner thread, or through a posted message and the NoticeReceiver from another thread. The
 * constructors register and the destructor unregisters by the same route, which isListener
 * records.
 */
#include "gui/plugviews/upluginvalue.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fplugdependencies.h"
#include "gui/plugviews/iplugparameter.h"
#include "gui/plugviews/plugquery.h"
#include "gui/values/interfaces/ivalue.h"

CM_DEFINE_CLASS(UPluginValue, UValue)

namespace
{
// The message that carries a notice from another thread; its code follows
// the prefix, so that waiting notices coalesce per value and code.
constexpr char kNoticePrefix[] = "ParameterNotice ";
constexpr char kNoticeCode[] = "Code";
}  // namespace

UPluginValue::UPluginValue(IParameter* parameter, const char* name)
    : name(name), parameter(CmRef<IParameter>::retain(parameter)), ownerThread(pthread_self()),
      receiver(new NoticeReceiver(this))
{
    setSyncNotify(true);
    // Comes last because a notice may arrive from another thread as soon as the value is
    // registered, and passOn() then needs ownerThread and receiver to be set.
    registerWithParameter();
}

// The copy belongs to the thread that makes it and gets a receiver of its own, so destroying one
// value does not cancel the notices waiting for the other.
UPluginValue::UPluginValue(const UPluginValue& other)
    : IDependent(), IPlugController(), UValue(other), name(other.name), parameter(other.parameter),
      ownerThread(pthread_self()), receiver(new NoticeReceiver(this))
{
    registerWithParameter();
}

UPluginValue::~UPluginValue()
{
    // The order matters: unregistering stops new notices, detaching makes a late delivery find no
    // value, and cancelling drops what is still posted. The receiver's reference goes last because
    // the cancel still uses it.
    unregisterFromParameter();
    receiver->detach();
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(receiver);
    receiver->release();
}

void UPluginValue::registerWithParameter()
{
    if (!parameter)
        return;
    void* face = nullptr;
    // Kept without a reference: the parameter owns its face.
    if (parameter->queryInterface(IValue2::iid, &face) == kResultOk && face)
    {
        valueInterface = static_cast<IValue2*>(face);
        valueInterface->release();
    }
    if (CmRef<IParameterListeners> listeners = queryPlugInterface<IParameterListeners>(parameter.get()))
    {
        isListener = true;
        listeners->addListener(static_cast<IPlugController*>(this));
    }
    else
    {
        FPlugDependencies::instance()->addDependent(parameter.get(), static_cast<IDependent*>(this));
    }
}

void UPluginValue::unregisterFromParameter()
{
    if (!parameter)
        return;
    // Repeats the choice made at registration, so that the value is taken out of the list that
    // holds it and no pointer to it stays behind.
    if (isListener)
    {
        if (CmRef<IParameterListeners> listeners = queryPlugInterface<IParameterListeners>(parameter.get()))
            listeners->removeListener(static_cast<IPlugController*>(this));
    }
    else if (FPlugDependencies* handler = FPlugDependencies::existingInstance())
    {
        handler->removeDependent(parameter.get(), static_cast<IDependent*>(this));
    }
}

int32_t UPluginValue::queryInterface(const FUID& iid, void** object)
{
    if (iid == FUnknown::iid || iid == IDependent::iid)
    {
        addRef();
        *object = static_cast<IDependent*>(this);
        return kResultOk;
    }
    if (iid == IPlugController::iid)
    {
        addRef();
        *object = static_cast<IPlugController*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

void UPluginValue::passOn(int32_t message)
{
    // Dependents are only called on the thread that made the value; other threads take the posting
    // path below. Without a messenger their notice is dropped.
    if (pthread_equal(pthread_self(), ownerThread))
    {
        changed(message);
        return;
    }
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return;
    // Room for any code: the prefix takes 17 bytes with its terminator and "-2147483648" adds 11,
    // so 28 of the 29 are used at most. Code 1 gives "ParameterNotice 1".
    char messageName[sizeof(kNoticePrefix) + 12];
    std::snprintf(messageName, sizeof(messageName), "%s%d", kNoticePrefix, int(message));
    auto* notice = new FMessage(messageName);
    // The code also travels as a number, so the receiver need not parse it out of the name.
    notice->setInt(kNoticeCode, message);
    messenger->post(receiver, notice, true);
}

int32_t UPluginValue::NoticeReceiver::handleMessage(FMessage* message)
{
    const char* messageName = message ? message->getName() : nullptr;
    // The value is null once its destructor has detached the receiver. The comparison leaves out
    // the prefix's terminator, so any code may follow.
    if (!value || !messageName || std::strncmp(messageName, kNoticePrefix, sizeof(kNoticePrefix) - 1) != 0)
        return 0;
    value->changed(int32_t(message->getInt(kNoticeCode)));
    return 1;
}

void UPluginValue::update(FUnknown*, int32_t message)
{
    passOn(message);
}

int32_t UPluginValue::getParameter(const char* parameterName, IParameter** out)
{
    // A null name is compared as the empty text.
    if (name.compareCString(parameterName ? parameterName : "", FTypes::String::getDefaultCaseMode()) == 0)
    {
        *out = parameter.get();
        return kResultOk;
    }
    *out = nullptr;
    return kResultFalse;
}

int32_t UPluginValue::changed(IParameter*, int32_t)
{
    // The parameter and tag are ignored: this value stands for one parameter, so any call means
    // that its value changed.
    passOn(kChanged);
    return kResultOk;
}

void UPluginValue::setValue(int32_t value)
{
    // Clamped before the comparison: with a maximum of 100 and the parameter at 100, a request for
    // 150 becomes 100 and sends nothing.
    value = clamp(value);
    if (value == parameter->getIntValue())
        return;
    if (valueInterface)
        valueInterface->setIntValue(value, false);
    else
        parameter->setValueAndNotify(value);
}

int32_t UPluginValue::getValue()
{
    return parameter->getIntValue();
}

void UPluginValue::setValueAndNotify(int32_t value)
{
    if (valueInterface)
        valueInterface->setIntValue(value, true);
    else
        parameter->setValueAndNotify(value);
}

int32_t UPluginValue::getMin()
{
    return parameter->getMinValue();
}

void UPluginValue::setMin(int32_t minimum)
{
    if (valueInterface)
        valueInterface->setMinValue(minimum);
}

int32_t UPluginValue::getMax()
{
    return parameter->getMaxValue();
}

void UPluginValue::setMax(int32_t maximum)
{
    if (valueInterface)
        valueInterface->setMaxValue(maximum);
}

void UPluginValue::beginEdit()
{
    if (valueInterface)
        valueInterface->setEditState(true);
    UValue::beginEdit();
}

void UPluginValue::endEdit()
{
    if (valueInterface)
        valueInterface->setEditState(false);
    UValue::endEdit();
}

bool UPluginValue::isEditing()
{
    // The parameter's own edit state wins when it has a value interface, so an edit begun
    // elsewhere on the parameter shows here too.
    return valueInterface ? valueInterface->getEditState() : UValue::isEditing();
}

void UPluginValue::setEditingFlag(bool state)
{
    if (valueInterface)
        valueInterface->setEditState(state);
    UValue::setEditingFlag(state);
}

void UPluginValue::setNotifying(bool state)
{
    UValue::setNotifying(state);
    // The setting is kept in up to three places, the base value, the value interface and the
    // parameter's flag, and they are switched together.
    if (valueInterface)
        valueInterface->setNotifyEnabled(state);
    if (CmRef<IParameterFlags> flags = queryPlugInterface<IParameterFlags>(parameter.get()))
        flags->setFlag(IParameterFlags::kSendsNotices, state);
}

void UPluginValue::toString(FString& out)
{
    if (valueInterface)
    {
        int32_t size = 0;
        // Asked twice: the call without a buffer yields the size to allocate, the second fills the
        // text. A size of zero or less gives an empty string.
        valueInterface->getText(nullptr, &size);
        if (size <= 0)
        {
            out = "";
            return;
        }
        std::unique_ptr<char[]> buffer(new char[size_t(size)]);
        buffer[0] = 0;
        valueInterface->getText(buffer.get(), &size);
        buffer[size_t(size) - 1] = 0;
        out = buffer.get();
        return;
    }
    char buffer[kTextBufferSize] = {};
    parameter->toCString(buffer);
    buffer[kTextBufferSize - 1] = 0;
    out = buffer;
}

void UPluginValue::fromString(const char* text)
{
    parameter->fromString(text ? text : "");
}

float UPluginValue::getNormalized()
{
    if (valueInterface)
        return valueInterface->getNormalized();
    const int32_t minimum = getMin();
    const int32_t maximum = getMax();
    // An empty range would divide by zero and is answered with 0. Otherwise a value of 5 in -10 to
    // 10 gives 15 / 20 = 0.75.
    if (maximum == minimum)
        return 0.0f;
    return float(getValue() - minimum) / float(maximum - minimum);
}

void UPluginValue::setNormalized(float value)
{
    if (valueInterface)
        valueInterface->setNormalizedValue(value, false);
    else
        UValue::setNormalized(value);
}
