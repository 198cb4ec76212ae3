/*
 * Keeps four program-wide hooks through which higher layers plug services into the skin tree. Each
 * setter swaps the pointer and hands back the old one, so a temporary replacement can be undone by
 * setting that value again. Only the condition hook is called here; the others are handed out and
 * may be null.
 */
#include "gui/skin/tree/skinhooks.h"

namespace
{
// Not owned: replacing the lookup does not destroy it, so the registrant keeps the object alive
// while it is set.
ISkinSchemeLookup* schemeLookup = nullptr;
SkinConditionEvaluator conditionEvaluator = nullptr;
SkinThemeBitmapFactory themeBitmapFactory = nullptr;
SkinKnobModeSetter knobModeSetter = nullptr;
}  // namespace

ISkinSchemeLookup* setSkinSchemeLookup(ISkinSchemeLookup* lookup)
{
    ISkinSchemeLookup* previous = schemeLookup;
    schemeLookup = lookup;
    return previous;
}

ISkinSchemeLookup* getSkinSchemeLookup()
{
    return schemeLookup;
}

SkinConditionEvaluator setSkinConditionEvaluator(SkinConditionEvaluator evaluator)
{
    SkinConditionEvaluator previous = conditionEvaluator;
    conditionEvaluator = evaluator;
    return previous;
}

bool evaluateSkinCondition(const char* condition)
{
    if (conditionEvaluator)
        return conditionEvaluator(condition);
    // The null test must precede the character read. A single space already counts as a condition
    // and gives false.
    return !condition || !condition[0];
}

SkinThemeBitmapFactory setSkinThemeBitmapFactory(SkinThemeBitmapFactory factory)
{
    SkinThemeBitmapFactory previous = themeBitmapFactory;
    themeBitmapFactory = factory;
    return previous;
}

SkinThemeBitmapFactory getSkinThemeBitmapFactory()
{
    return themeBitmapFactory;
}

SkinKnobModeSetter setSkinKnobModeSetter(SkinKnobModeSetter setter)
{
    SkinKnobModeSetter previous = knobModeSetter;
    knobModeSetter = setter;
    return previous;
}

SkinKnobModeSetter getSkinKnobModeSetter()
{
    return knobModeSetter;
}
