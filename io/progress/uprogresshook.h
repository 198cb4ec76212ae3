#pragma once
// UProgressHook: the receiver that long operations (copies, scans, archive
// builds) report their progress to. The operation never knows how progress
// is shown; subclasses decide (a console hook prints it, a forwarding hook
// passes it on, the GUI's dialog hook shows a dialog).
//
// The base keeps the reported state in values it is given: a progress value
// (minimum, maximum, position) and a text value. It owns neither; their
// owner must outlive the hook's use of them or detach them first. Without a
// value the matching operations do nothing and the position reads 0.
//
// Calling protocol of the operations: set the scale when the total does not
// fit a positive 32-bit number and report every count divided by it; attach
// a cancel flag; set text, minimum 0, maximum total / scale, progress 0;
// begin; report and test the flag between units of work; end, also when
// stopping early. Begin and end nest; positions are always absolute.
//
// Root class: not reference counted, owned by the caller (usually on the
// stack of the long operation). Main thread only.

#include <cstdint>

class IProgressValue;

class UProgressHook
{
public:
    UProgressHook() = default;
    UProgressHook(const UProgressHook&) = delete;
    UProgressHook& operator=(const UProgressHook&) = delete;
    virtual ~UProgressHook() = default;

    // begin count > 0.
    virtual bool isActive();
    // The byte behind the cancel flag; false without a flag.
    virtual bool isCanceled();
    // 0 here; a hook that shows its progress answers whether that worked.
    virtual int32_t begin();
    // Unbalanced calls make the count negative; the hook is then not active.
    virtual void end();
    virtual void setText(const char* text);
    // Attaches the caller's flag (null detaches). The hook never clears it.
    virtual void setCancelFlag(bool* flag);
    virtual bool* getCancelFlag();
    virtual void setMinimum(int32_t minimum);
    virtual void setMaximum(int32_t maximum);
    virtual void setProgress(int32_t progress);
    virtual int32_t getProgress();
    // progress value <- its current value + delta.
    virtual void advance(int32_t delta);
    // True while the amount of work cannot be told in advance.
    virtual void setIndeterminate(bool state);
    virtual bool isIndeterminate();
    // Units of the caller's count per progress step (the step count that
    // byte counts are divided by); 1 when built.
    virtual int32_t getScale();

    void setProgressValue(IProgressValue* value) { progressValue = value; }
    void setTextValue(IProgressValue* value) { textValue = value; }
    IProgressValue* getProgressValue() const { return progressValue; }
    IProgressValue* getTextValue() const { return textValue; }
    void setScale(int32_t newScale) { scale = newScale; }
    // Writes 1 into the attached cancel flag; nothing without one.
    void cancel();

private:
    IProgressValue* progressValue = nullptr;
    IProgressValue* textValue = nullptr;
    bool indeterminate = false;
    bool* cancelFlag = nullptr;
    int32_t beginCount = 0;
    int32_t scale = 1;
};
