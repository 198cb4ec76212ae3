/*
 * Defines attribute assignment, which copies name and value into the existing object's strings.
 */
#include "io/xml/fxmlattribute.h"

CM_DEFINE_CLASS(FXmlAttribute, CmObject)

FXmlAttribute& FXmlAttribute::operator=(const FXmlAttribute& other)
{
    CmObject::assign(other);
    name.assignString(other.name);
    value.assignString(other.value);
    return *this;
}
