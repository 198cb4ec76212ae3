#include "io/url/urlpathconversion.h"

#include "io/paths/fnpath.h"
#include "io/url/furl.h"

FString nativeTextOfFileUrl(const FUrl& url)
{
    FString text(url.getPath());
    FUrl::unescape(&text);
    // A URL path never starts with the '/' that ends the host part; without
    // a host it counts from the root, not from the working folder.
    if (url.getHost().isEmpty() && (text.isEmpty() || text[0] != '/'))
        text.insertCString(0, "/");
    return text;
}

FUrl* convertPathToFileUrl(const CmObject* object)
{
    if (!object || !object->isKindOf("FNPath"))
        return nullptr;
    FTypes::String fullText;
    static_cast<const FNPath*>(object)->getFullPath(fullText);
    auto* url = new FUrl(FUrl::FUrlWithDefaultPort("file", "", nullptr));
    url->setPath(fullText.text(), false);
    return url;
}

bool isFileUrl(const CmObject* object)
{
    return object && object->isKindOf("FUrl") &&
           static_cast<const FUrl*>(object)->getProtocol().compareCString("file", 0) == 0;
}

FNPath* convertFileUrlToPath(const CmObject* object)
{
    if (!isFileUrl(object))
        return nullptr;
    const FString text = nativeTextOfFileUrl(*static_cast<const FUrl*>(object));
    return new FNPath(FNPath::FNPathFromNative(text.text(), FPath::kFile));
}
