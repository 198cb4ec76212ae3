#include "gui/fonts/fontactionnames.h"

namespace
{

FontActionNames::Reader categoryReader = nullptr;
FontActionNames::Reader nameReader = nullptr;

}  // namespace

void FontActionNames::setReaders(Reader category, Reader name)
{
    categoryReader = category;
    nameReader = name;
}

const char* FontActionNames::getCategory(CmObject* action)
{
    return action && categoryReader ? categoryReader(action) : nullptr;
}

const char* FontActionNames::getName(CmObject* action)
{
    return action && nameReader ? nameReader(action) : nullptr;
}
