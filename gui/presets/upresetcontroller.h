#pragma once
// UPresetController: offers a preset list value to skins. It answers the
// value names "store preset", "remove preset" and "rename preset" (command
// values made on first request) and "preset list", and makes the "preset
// control" view: a preset option menu bound to the value. A command value
// turned on runs its command on the value; it is not turned off again.

#include <cstdint>

#include "gui/controllers/fcontroller.h"

class UPresetListValue;
class UValue;

class UPresetController : public FController
{
    CM_DECLARE_CLASS(UPresetController, FController)
public:
    static constexpr uint32_t kDefaultMenuStyle = 1;

    // Takes over the caller's reference to the value.
    explicit UPresetController(UPresetListValue* value = nullptr);
    // Shares the value (a reference of its own); the command values are made
    // anew on request.
    UPresetController(const UPresetController& other);
    UPresetController& operator=(const UPresetController&) = delete;
    ~UPresetController() override;

    // ----- IController -------------------------------------------------------------
    // Exact names; anything else null.
    UValue* getValue(const char* name) override;
    // "preset control": a UPresetOptionMenu in the node's rectangle with the
    // node's "style" words (else 1), opening below; anything else null.
    UView* createView(FViewNode* node, UIDescription* description) override;

    // A command value turned on runs its command.
    void update(CmObject* subject, int32_t message) override;

    UPresetListValue* getPresetValue() const { return value; }

private:
    // The command value in slot, made on first request.
    UValue* commandValue(UValue*& slot);

    UPresetListValue* value = nullptr;
    UValue* storeValue = nullptr;
    UValue* removeValue = nullptr;
    UValue* renameValue = nullptr;
};
