#pragma once
// What the library's start-up and shut-down leave changed in the process,
// put back for the next test as the scope found it: the shut-down closes the
// program-wide settings pool (the pool of a process that never started is
// open and empty) and takes the program's messenger away, and the start-up hooks register file types and content
// detectors (the resource-file detector then types a content archive by its
// bytes instead of its name), and the toolkit's start-up registers the
// schemes' control creators (scroll views then get bars). Make it before the
// start-up and let it go after the shut-down.

#include "base/messaging/fmessenger.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/filetypes/filetyperegistry.h"
#include "testsupport/drawing/scopedcontrolcreators.h"

namespace bundletest
{

class LibraryStateScope
{
public:
    LibraryStateScope() : poolWasOpen(!FDefaultPool::get()->isClosed()), fileTypes(saveFileTypeRegistrations()) {}
    ~LibraryStateScope()
    {
        if (poolWasOpen)
            FDefaultPool::get()->reopen();
        FMessenger::restoreGlobal();
        restoreFileTypeRegistrations(fileTypes);
    }
    LibraryStateScope(const LibraryStateScope&) = delete;
    LibraryStateScope& operator=(const LibraryStateScope&) = delete;

private:
    bool poolWasOpen;
    FileTypeRegistrations fileTypes;
    testsupport::ScopedControlCreators creators;
};

}  // namespace bundletest
