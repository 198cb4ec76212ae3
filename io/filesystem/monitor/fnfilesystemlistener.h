#pragma once
// FNFileSystemListener: what the file-system monitor calls for a change
// that a listener watches. Listeners are registered with the monitor by
// their owners and unregistered before they go.

class FileSystemChange;

class FNFileSystemListener
{
public:
    FNFileSystemListener() = default;
    FNFileSystemListener(const FNFileSystemListener&) = delete;
    FNFileSystemListener& operator=(const FNFileSystemListener&) = delete;

    // Called on the main thread with the monitor's lock held: the listener
    // may add or remove its own watches from inside the call. The change
    // belongs to the caller.
    virtual void pathChanged(FileSystemChange* change) = 0;

protected:
    virtual ~FNFileSystemListener() = default;
};
