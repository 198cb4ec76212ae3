#pragma once
// UProgressProxyHook: a progress receiver that passes every operation on to
// a target hook, and UFileArchiveLocalHook, which lets one step of a larger
// job (one file of an extraction or an archive build) report its progress
// from 0 while the target shows the progress of the whole job.
//
// Neither owns the target; the target outlives the proxy. A proxy without a
// target behaves like an inactive hook (nothing shown, never cancelled).

#include <cstdint>

#include "io/progress/uprogresshook.h"

class UProgressProxyHook : public UProgressHook
{
public:
    explicit UProgressProxyHook(UProgressHook* target) : target(target) {}

    bool isActive() override;
    bool isCanceled() override;
    int32_t begin() override;
    void end() override;
    void setText(const char* text) override;
    void setCancelFlag(bool* flag) override;
    bool* getCancelFlag() override;
    void setMinimum(int32_t minimum) override;
    void setMaximum(int32_t maximum) override;
    void setProgress(int32_t progress) override;
    int32_t getProgress() override;
    void advance(int32_t delta) override;
    void setIndeterminate(bool state) override;
    bool isIndeterminate() override;
    // The target's step count: byte counts reported through the proxy are
    // divided as the target expects.
    int32_t getScale() override;

    UProgressHook* getTarget() const { return target; }

private:
    UProgressHook* target;
};

class UFileArchiveLocalHook : public UProgressProxyHook
{
public:
    // base: the target's progress when the step starts.
    UFileArchiveLocalHook(UProgressHook* target, int32_t base) : UProgressProxyHook(target), base(base) {}

    // The target's progress becomes progress + base.
    void setProgress(int32_t progress) override;
    // The target's progress - base.
    int32_t getProgress() override;
    // The step's own text and range are not shown: the target keeps those of
    // the whole job.
    void setText(const char*) override {}
    void setMinimum(int32_t) override {}
    void setMaximum(int32_t) override {}

    int32_t getBase() const { return base; }

private:
    int32_t base;
};
