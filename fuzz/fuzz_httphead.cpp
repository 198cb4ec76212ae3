// The HTTP response head that the URL handler reads from a server: status
// line, headers, a redirect's location handed to the URL parser. A head
// that asks for a redirect or credentials is followed, as the handler does
// after reconnecting, by the next head in the same bytes.

#include <cstdint>
#include <cstdlib>

#include "base/text/ftypesstring.h"
#include "fuzz/fuzzinput.h"
#include "io/url/fhttpresponsehead.h"
#include "io/url/furl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    FUrl url("http", "127.0.0.1", 80, "index.html", nullptr, nullptr);
    FTypes::String headerText;
    int64_t contentLength = 0;
    for (int head = 0; head < 4; ++head)
    {
        headerText.assignCString(nullptr);
        FHttpResponseHead reader;
        const FHttpResponseHead::Result result = reader.read(*stream, headerText, contentLength);
        if (headerText.length() > FHttpResponseHead::kMaxBytes)
            std::abort();
        if (result == FHttpResponseHead::Result::kRedirect)
            url.setUrl(reader.getLocation());
        else if (result != FHttpResponseHead::Result::kProxyChallenge &&
                 result != FHttpResponseHead::Result::kServerChallenge)
            break;
    }
    FTypes::String text;
    url.getUrlText(text);
    return 0;
}
