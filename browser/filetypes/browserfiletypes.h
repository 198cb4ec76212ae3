#pragma once
// The browser's file types: the program-wide records of the files it
// shows, the detector that recognises drum-machine scripts by their first
// bytes, the acceptance tests of program, bank and script files, and the
// "VstFileNode" start-up hook that registers node types 1 to 9 (bank,
// program, script, then the six audio types). Their registration order
// fixes the file-type codes of the browse database.
//
// Records live for the whole process; the hook runs on the main thread.

#include <cstdint>

#include "browser/nodes/filenode.h"

class FFileType;
class FPath;

namespace browserfiletypes
{

const FFileType& effectBank();
const FFileType& effectProgram();
const FFileType& scriptFile();
const FFileType& waveFile();
const FFileType& aiffFile();
const FFileType& aifcFile();
const FFileType& rexFile();
const FFileType& rex2File();
const FFileType& soundDesignerFile();
// The placeholder that a rejected script path takes so that no
// registration matches it again.
const FFileType& placeholder();
const FFileType& gigaFile();
// The record of the numbered Giga part names (not registered).
const FFileType& gigaPartFile();
const FFileType& contentFile();
const FFileType& zeroXFile();

// A file whose first bytes are "vst samples" is a script.
const FFileType* detectScript(const uint8_t* buffer, int32_t count);
// A native path must hold an fxb (bank) or fxp head of an accepted
// plug-in; other paths pass untested.
bool acceptBankFile(FPath& path);
bool acceptProgramFile(FPath& path);
// A ".txt" that starts with "vst samples" (or cannot be opened) passes;
// any other gets the placeholder type and is refused.
bool acceptScriptFile(FPath& path);

// Registers a node type for type unless the node-type registry already
// holds one for it.
void registerNodeTypeOnce(const FFileType& type, FileNode::CreateFunction create, FileNode::Predicate test);

// The "VstFileNode" start-up hook; true. Registers nothing twice.
bool startUp();
// The "MultiGigaFileNode" start-up hook: node type 10 (first parts of
// split Giga sets, shown by MultiGigaFileNode) and the Giga type in the
// program-wide type list; true. Registers nothing twice.
bool registerGigaNodeType();
// The "ZeroXFileNode" start-up hook: node type 12 (groove files, shown by
// ZeroXFileNode) and the groove type in the program-wide type list; true.
// Registers nothing twice.
bool registerZeroXNodeType();

}  // namespace browserfiletypes
