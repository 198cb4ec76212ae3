#pragma once
// What every file node does whatever its base class: the behaviour behind
// FileNodeBase's operations (info text, context menu, the New Folder,
// Rename and Delete from Disk commands). FileNodeBase is a template with
// two instances; its operations call these.
//
// Names the user types (New Folder, Rename) must be one plain name: "",
// ".", ".." and names holding '/' are refused with a note alert, so a typed
// name never leads outside the folder the command works in. The file
// system's root, volume roots, drive nodes and the user's home folder are
// never renamed or deleted. A file that cannot go to the trash is deleted
// for good only after a second question.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/text/fstring.h"

class BrowserNode;
class CmContainer;
class FFileSystem;
class FMessage;
class FPath;
class UMenu;

namespace filenode
{

// Context-menu tags of file nodes.
enum MenuTag : int32_t
{
    kDeleteFromDiskTag = 100,
    kNewFolderTag = 101,
    kRenameTag = 102,
};

// The path is a native path (FNPath).
bool isNativePath(const FPath* path);
// The file system's root, or the root of a mounted archive.
bool isRootPath(FPath& path);
// Renaming and deleting leave the node alone: a root path, a drive node, a
// volume's root or the user's home folder.
bool isProtected(BrowserNode& node, FPath& path);
// A name the user typed is one plain name: not empty, not "." or "..", no
// '/'.
bool isPlainName(const char* name);

// The file type's name of the path ("" when it has none); "File" without a
// path.
const char* typeName(FPath* path);
// The file's name, a line feed and its size; see FileNodeBase.
bool infoText(FPath* path, FString& out);
// name, a line feed and the size in the memory-size form ("1000 Bytes",
// "1.50 KB"); nothing more for a negative size.
void appendNameAndSize(FString& out, const char* name, int64_t size);
// New Folder (101), Delete from Disk (100) unless protected, Rename (102)
// unless protected, a separator; only for native paths.
void buildContextMenu(BrowserNode& node, FPath* path, UMenu* menu);
// "MenuSelect" with the tags above: 1 (also when nothing happens);
// otherwise -1, and the caller asks its base.
int32_t handleMenuCommand(BrowserNode& node, FPath* path, FMessage* message);
// Delete from Disk over the selected nodes.
void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining);

}  // namespace filenode
