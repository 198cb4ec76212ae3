#pragma once
// FSafeSave: the one way the program saves a file. The new content goes into
// a temporary file beside the target; commit checks that every write, the
// flush, the sync to disk and the close succeeded and then renames the
// temporary over the target in one step. On any failure, and on abort, the
// temporary is removed and the old target stays byte-identical; readers
// never see a half-written file.
//
//     FSafeSave save;
//     if (FStream* stream = save.begin(path)) {
//         ...write...
//         ok = save.commit();
//     }
//
// or, for a writer that reports whether it wrote everything:
//
//     FSafeSave::saveSafely(path, [&](FStream& stream) { return ...; });
//
// The target must be a native path (FNPath) outside mounted archives. The
// temporary file is made through FFileSystem::instance (createFile, with the
// folder created when missing) and named ".saving-" with a unique suffix;
// it has the permissions of a newly created file. A save left neither
// committed nor aborted is aborted when the object goes.

#include <cstdint>
#include <functional>

class FNPath;
class FPath;
class FStream;

class FSafeSave
{
public:
    FSafeSave() = default;
    ~FSafeSave();
    FSafeSave(const FSafeSave&) = delete;
    FSafeSave& operator=(const FSafeSave&) = delete;

    // A stream (owned by the save, valid until commit or abort) on a new
    // temporary file beside target, or null: target is not a native path,
    // a save is already running, or the temporary cannot be made (*error,
    // when given, receives the system error number).
    FStream* begin(FPath& target, int32_t* error = nullptr);
    // Ends the save: true when the new content replaced the target. False
    // when a write, the flush, the sync, the close or the rename failed (the
    // target as it was, the temporary gone) or no save was running.
    bool commit();
    // Ends the save without touching the target; the temporary goes.
    void abort();
    bool isRunning() const { return stream != nullptr; }

    // begin, writer, commit: true when the writer returned true and the
    // commit succeeded; a writer returning false aborts the save.
    static bool saveSafely(FPath& target, const std::function<bool(FStream&)>& writer, int32_t* error = nullptr);

private:
    // Forgets the paths and the stream after the save ended.
    void finish();

    FNPath* target = nullptr;
    FNPath* temporary = nullptr;
    FStream* stream = nullptr;
};
