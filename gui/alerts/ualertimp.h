#pragma once
// UAlertImp: the one program-wide IAlert object, registered as the host class
// under IAlert's identifier. It is static: addRef and release answer 1 and
// count nothing.

#include "gui/alerts/ialert.h"

class UAlertImp final : public IAlert
{
public:
    // FUnknown and IAlert: itself (no reference counted); otherwise null and
    // kNoInterface.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // UAlert::showNoteAlert without a check box.
    int32_t noteAlert(const char* message, const char* first, const char* second, const char* third) override;
    int32_t cautionAlert(const char* message, const char* first, const char* second, const char* third,
                         bool* checkBoxResult) override;

    static UAlertImp& get();
    // The host-class registration; run once at start-up.
    static void registerHostClass();
};
