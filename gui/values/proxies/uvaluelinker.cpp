/*
 * Copies one source's normalised position to a list of targets, so values with different ranges
 * move together. The linker is a dependent of its source, and each notice reaches update, which
 * either copies again or drops the source.
 */
#include "gui/values/proxies/uvaluelinker.h"

#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UValueLinker, CmObject)

UValueLinker::UValueLinker(const UValueLinker& other) : CmObject(other), targets(other.targets), source(other.source)
{
    // A linker that held the source pointer without following it would not
    // learn of its destruction.
    if (source)
        source->addDependent(this);
}

UValueLinker::~UValueLinker()
{
    // Unregisters the linker, so the source does not notify a destroyed object.
    setSource(nullptr);
}

void UValueLinker::setSource(UValue* value)
{
    if (source)
        source->removeDependent(this);
    source = value;
    if (!source)
        return;
    source->addDependent(this);
    copyToTargets();
}

void UValueLinker::addTarget(UValue* value)
{
    if (!value)
        return;
    if (!targets.contains(value))
        targets.append(value);
    if (source)
        copyToTargets();
}

void UValueLinker::removeTarget(UValue* value)
{
    targets.removeObject(value);
}

void UValueLinker::update(CmObject* subject, int32_t message)
{
    if (!source || subject != source)
        return;
    if (message == UValue::kDestroyed)
        setSource(nullptr);
    else
        copyToTargets();
}

void UValueLinker::copyToTargets()
{
    // Read once, so every target gets the same position even if a controller moves the source
    // meanwhile.
    const float normalized = source->getNormalized();
    for (const CmLinkedList::Node* node = targets.getHead(); node; node = node->next)
        static_cast<UValue*>(node->element)->setNormalizedValue(normalized, true);
}
