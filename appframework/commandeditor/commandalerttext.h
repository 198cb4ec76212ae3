#pragma once
// Alert texts of the code-built key-command editor: the translation of a
// key whose "%s" places take the arguments in order. A translation whose
// conversions differ from the key's is not used (the key is), so a
// translated text can never make the formatting read arguments that are
// not there. The text has no length limit; arguments are inserted as they
// are, never read as formats.

#include <initializer_list>
#include <string>

namespace commandalerttext
{

std::string format(const char* key, std::initializer_list<const char*> arguments);

}  // namespace commandalerttext
