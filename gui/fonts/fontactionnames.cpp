/*
 * Keeps two function pointers for the whole program, which setReaders exchanges as a pair and the
 * getters call. A null action or a reader not installed gives null, so callers must expect it.
 */
#include "gui/fonts/fontactionnames.h"

namespace
{

FontActionNames::Reader categoryReader = nullptr;
FontActionNames::Reader nameReader = nullptr;

}  // namespace

FontActionNames::Readers FontActionNames::setReaders(Reader category, Reader name)
{
    const Readers previous{categoryReader, nameReader};
    categoryReader = category;
    nameReader = name;
    return previous;
}

const char* FontActionNames::getCategory(CmObject* action)
{
    return action && categoryReader ? categoryReader(action) : nullptr;
}

const char* FontActionNames::getName(CmObject* action)
{
    return action && nameReader ? nameReader(action) : nullptr;
}
