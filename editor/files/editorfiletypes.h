#pragma once
// The kinds of file the instrument editor offers in its file dialogs and
// recognises in what the user chooses: the audio formats it imports, the
// program and bank files it reads and writes, and the loop, text-program and
// groove files an import may bring along. Each record lives for the process.

#include <cstdint>

class CmLinkedList;
class FFileType;
class FPath;

namespace EditorFileTypes
{

enum Kind : int32_t
{
    kAiff = 0,
    kAifc,
    kWave,
    kRzText,
    kRex,
    kRex2,
    kProgram,
    kBank,
    kSd2,
    kZeroX,
    kKindCount,
};

// The record of kind (kind outside the list: the program record).
const FFileType& get(int32_t kind);
// Whether path's type matches kind's record.
bool isOfKind(FPath& path, int32_t kind);
// A new list (one reference for the caller) holding copies of the records
// of kinds, in that order.
CmLinkedList* makeList(const int32_t* kinds, int32_t count);

}  // namespace EditorFileTypes
