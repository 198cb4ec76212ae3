#pragma once
// Reference-counted immutable URL object with the Core Foundation URL calls
// our code makes. A URL is kept as its text; file URLs are made from file
// references and give their path back decoded.

#include <cstdint>

#include "platform/files/fsref.h"
#include "platform/text/cfstring.h"

struct OrvCFURL;
using CFURLRef = const OrvCFURL*;

// A new file URL (reference count 1) for the referenced item:
// "file://" followed by the percent-encoded path, with a trailing '/' for a
// folder. Null when the reference does not name an existing item.
CFURLRef CFURLCreateFromFSRef(const FSRef* ref);

// A new URL (reference count 1) from its text "scheme:..."; null when text
// is null or has no scheme.
CFURLRef CFURLCreateWithText(const char* text);

// The URL's text; empty for null. Valid while the URL lives.
const char* CFURLGetText(CFURLRef url);

// The URL's path, percent-decoded, into buffer as a NUL-terminated text of
// at most maxLength bytes with the terminator: for "scheme://authority/path"
// the part from the '/' after the authority on, for "scheme:/path" the part
// from the '/' (a query or fragment is not part of it). False when the URL
// has no path, decodes to a zero byte or the path does not fit.
// resolveAgainstBase is accepted for the Core Foundation signature; these
// URLs are always absolute.
bool CFURLGetFileSystemRepresentation(CFURLRef url, bool resolveAgainstBase, uint8_t* buffer, CFIndex maxLength);

// Adds a reference; returns url. Null is ignored.
CFURLRef CFRetain(CFURLRef url);
// Drops a reference and deletes the URL at the last one. Null is ignored.
void CFRelease(CFURLRef url);
