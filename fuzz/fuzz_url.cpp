// URL texts: parsed, rebuilt, escaped and unescaped, walked up and down.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text/ftypesstring.h"
#include "io/paths/fpath.h"
#include "io/url/furl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));

    FUrl url;
    url.parseUrl(text.c_str());
    FTypes::String out;
    url.getUrlText(out);
    char buffer[1024];
    url.getUrlCString(buffer);
    url.descend("part", FPath::kFile);
    while (url.ascend())
    {
    }

    FTypes::String escaped;
    escaped.assignCString(text.c_str());
    FUrl::escape(&escaped);
    FUrl::unescape(&escaped);
    if (std::string(escaped.text() ? escaped.text() : "") != text && text.find('%') == std::string::npos)
    {
        // Without a '%' of its own, a text comes back from escaping and
        // unescaping unchanged.
        std::abort();
    }
    FTypes::String raw;
    raw.assignCString(text.c_str());
    FUrl::unescape(&raw);
    return 0;
}
