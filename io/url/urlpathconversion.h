#pragma once
// Conversions between native paths and "file" URLs: the work of the GUI
// converter's two object filters (native path to URL, URL to native path),
// which sit beside that converter and call these.
//
// The URL path of a native path is its full text as it is, not escaped. The
// native path of a URL is its path percent-decoded; with an empty host it
// counts from the root (a '/' is put in front unless it starts with one),
// so "file:///Users/a%20b/c.txt" is "/Users/a b/c.txt".

#include "base/text/fstring.h"

class CmObject;
class FNPath;
class FUrl;

// The native path text a file URL names (see above).
FString nativeTextOfFileUrl(const FUrl& url);

// A native path (a kind of "FNPath") as a new "file" URL with the scheme's
// default port; null for any other object. The caller releases the URL.
FUrl* convertPathToFileUrl(const CmObject* object);
// A URL (a kind of "FUrl") of the "file" scheme, compared in the default
// case mode.
bool isFileUrl(const CmObject* object);
// A "file" URL as a new native file path; null for any other object. The
// caller releases the path.
FNPath* convertFileUrlToPath(const CmObject* object);
