/*
 * Maps numeric type ids to algorithms through one constant table. createEffect looks up an id and
 * either describes the type by name and group or builds it, depending on whether a name buffer is
 * given. registerFXEffectTypes uses the describing form to probe the whole id range once and
 * enters each id that yields a name in the registry. The creator it registers, FXWrapper::create,
 * comes back to createEffect without a name buffer and so gets the object.
 */
#include "effects/fx/fxfactory.h"

#include <cstdio>
#include <cstring>

#include "effects/base/vseffectregistry.h"
#include "effects/fx/delay/fx_delay.h"
#include "effects/fx/delay/fx_longdel.h"
#include "effects/fx/delay/fx_stereodel.h"
#include "effects/fx/delay/fx_tapedel.h"
#include "effects/fx/distortion/fx_ampsim.h"
#include "effects/fx/distortion/fx_degrade.h"
#include "effects/fx/distortion/fx_distort.h"
#include "effects/fx/distortion/fx_mod_l_r.h"
#include "effects/fx/distortion/fx_overdrive.h"
#include "effects/fx/dynamics/fx_compressor.h"
#include "effects/fx/dynamics/fx_enhancer.h"
#include "effects/fx/dynamics/fx_gate.h"
#include "effects/fx/dynamics/fx_limiter.h"
#include "effects/fx/dynamics/fx_multiband.h"
#include "effects/fx/filter/fx_paraeq.h"
#include "effects/fx/filter/fx_shelfeq.h"
#include "effects/fx/filter/fx_talkbox.h"
#include "effects/fx/filter/fx_wah.h"
#include "effects/fx/fxwrapper.h"
#include "effects/fx/modulation/fx_chorus.h"
#include "effects/fx/modulation/fx_ensemble.h"
#include "effects/fx/modulation/fx_flanger.h"
#include "effects/fx/modulation/fx_pantrem.h"
#include "effects/fx/modulation/fx_phaser.h"
#include "effects/fx/modulation/fx_rotary.h"
#include "effects/fx/modulation/fx_stereo.h"
#include "effects/fx/reverb/fx_earlyref.h"
#include "effects/fx/reverb/fx_hallrev.h"
#include "effects/fx/reverb/fx_nonlinrev.h"

namespace
{
struct FXType
{
    int32_t id;
    const char* name;
    int32_t group;
    FX* (*create)();
};

// Gives each algorithm class the same creator signature for the table, since the address of a
// constructor cannot be taken.
template<typename T>
FX* make()
{
    return new T();
}

// Ascending by id.
constexpr FXType kTypes[] = {
    {1, "Hall Reverb", kFXGroupReverb, make<FX_HallRev>},
    {5, "Non-Linear Reverb", kFXGroupReverb, make<FX_NonLinRev>},
    {6, "Early Reflections", kFXGroupReverb, make<FX_EarlyRef>},
    {10, "Delay", kFXGroupDelay, make<FX_Delay>},
    {11, "Stereo Delay", kFXGroupDelay, make<FX_StereoDel>},
    {12, "Long Delay", kFXGroupDelay, make<FX_LongDel>},
    {13, "Tape Delay", kFXGroupDelay, make<FX_TapeDel>},
    {20, "Chorus", kFXGroupModulation, make<FX_Chorus>},
    {23, "Ensemble", kFXGroupModulation, make<FX_Ensemble>},
    {30, "Flanger", kFXGroupModulation, make<FX_Flanger>},
    {40, "Phaser", kFXGroupModulation, make<FX_Phaser>},
    {50, "Pan / Tremolo", kFXGroupModulation, make<FX_PanTrem>},
    {51, "Stereo Width", kFXGroupModulation, make<FX_Stereo>},
    {55, "Rotary Speaker", kFXGroupDelay, make<FX_Rotary>},
    {71, "Wah Pedal", kFXGroupFilter, make<FX_Wah>},
    {72, "TalkBox", kFXGroupFilter, make<FX_TalkBox>},
    {80, "Shelf EQ", kFXGroupFilter, make<FX_ShelfEQ>},
    {81, "Parametric EQ", kFXGroupFilter, make<FX_ParaEQ>},
    {85, "Enhancer", kFXGroupDynamics, make<FX_Enhancer>},
    {90, "Limiter", kFXGroupDynamics, make<FX_Limiter>},
    {91, "Compressor", kFXGroupDynamics, make<FX_Compressor>},
    {92, "Multiband", kFXGroupDynamics, make<FX_MultiBand>},
    {95, "Gate", kFXGroupDynamics, make<FX_Gate>},
    {100, "Distortion", kFXGroupDistortion, make<FX_Distort>},
    {101, "Overdrive", kFXGroupDistortion, make<FX_Overdrive>},
    {102, "Bit Reduction", kFXGroupDistortion, make<FX_Degrade>},
    {103, "Amp Simulator", kFXGroupDistortion, make<FX_AmpSim>},
    {110, "Modulate L/R", kFXGroupDistortion, make<FX_Mod_L_R>},
};

// Scans the table in order. The ids have gaps: 5 finds the second row, while 2 matches none and
// gives null.
const FXType* findType(int32_t typeId)
{
    for (const FXType& type : kTypes)
        if (type.id == typeId)
            return &type;
    return nullptr;
}

// Written and read only by registerFXEffectTypes on the main thread.
bool typesRegistered = false;
}  // namespace

FX* createEffect(int32_t typeId, char* nameOut, int32_t* groupOut)
{
    const FXType* type = findType(typeId);
    if (type == nullptr)
        return nullptr;
    // Comes before the name branch, so a caller that asks for the name gets the group from the
    // same call.
    if (groupOut != nullptr)
        *groupOut = type->group;
    if (nameOut != nullptr)
    {
        // snprintf cuts a long name to fit and ends it with a zero. The null returned below means
        // described, not unknown.
        std::snprintf(nameOut, FX::kTextSize, "%s", type->name);
        return nullptr;
    }
    return type->create();
}

void registerFXEffectTypes()
{
    if (typesRegistered)
        return;
    typesRegistered = true;
    VsEffectRegistry& registry = VsEffectRegistry::instance();
    char name[FX::kTextSize];
    for (int32_t id = 0; id <= kFXMaxTypeId; ++id)
    {
        // createEffect leaves the buffer alone for an id without an effect. Without the clearing,
        // id 2 would still hold the name from id 1 and be registered as a second Hall Reverb.
        std::memset(name, 0, sizeof(name));
        int32_t group = 0;
        createEffect(id, name, &group);
        if (name[0] != '\0')
            registry.registerEffect(name, FXWrapper::create, id, group);
    }
}
