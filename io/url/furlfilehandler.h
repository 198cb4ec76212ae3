#pragma once
// FUrlFileHandler: the handler of "file" URLs. It opens the file the URL's
// path names through the program-wide file system and reports its size.
//
// The URL path is percent-decoded and taken as a native path. With an empty
// host it counts from the root: "file:///Users/a%20b/c.txt" names
// "/Users/a b/c.txt", whatever the working folder is.

#include <cstdint>

#include "io/url/furlhandler.h"

class FUrlFileHandler : public FUrlHandler
{
    CM_DECLARE_CLASS(FUrlFileHandler, FUrlHandler)
public:
    FUrlFileHandler() : FUrlHandler(nullptr) {}
    explicit FUrlFileHandler(FUrl* url) : FUrlHandler(url) {}
    // The same URL; a copy starts closed.
    FUrlFileHandler(const FUrlFileHandler& other) : FUrlHandler(other) {}
    FUrlFileHandler& operator=(const FUrlFileHandler&) = delete;

    // Opens the file for reading (open flags 4) and records its size. An
    // open handler opens the file again; its earlier stream is left to the
    // callers who still hold it. False, the handler unchanged, when the file
    // cannot be opened or there is no program-wide file system.
    bool open() override;
    // Gives the stream back to the file system and lets it go; false when
    // none is open, when there is no program-wide file system (the stream is
    // then kept) or when closing the file failed.
    bool close() override;
    // The size of the opened file in bytes; 0 before the first open.
    int64_t getContentLength() override { return size; }

    // The factory of the "file" scheme: a new handler for url, never null.
    static FUrlHandler* create(FUrl* url);
    // Registers "file" with default port 0: the start-up initialiser
    // "FUrlFileHandler", queued at load.
    static bool registerScheme();

private:
    int64_t size = 0;
};
