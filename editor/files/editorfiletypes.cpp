/*
 * Keeps one table of file type records, built on first use, which the public functions reach
 * through get. Callers compare a path with a record through isOfKind, or let makeList copy records
 * into a list for a file dialog, so the shared records themselves never pass into a list's
 * ownership.
 */
#include "editor/files/editorfiletypes.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fpath.h"

namespace
{

const FFileType* const* editorFileTypeRecords()
{
    // Absent MIME types are null, deliberately empty ones "".
    static const FFileType aiff("AIFF File", "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
    static const FFileType aifc("AIFC File", "AIFC", "aif", "aifc", "audio/aifc", "audio/x-aifc");
    static const FFileType wave("Wave File", ".WAV", "wav", "wav", "audio/wav", "audio/x-wav");
    static const FFileType rzText("RZ9/RZ5 File", "TEXT", "txt", "txt", "text/plain", "");
    static const FFileType rex("REX File", "REX ", "rex", "rex", "audio/x-rex", nullptr);
    static const FFileType rex2("REX2 File", "RX2 ", "rx2", "rx2", "audio/x-rx2", nullptr);
    static const FFileType program("Orvelune Effect Program", "AFxP", "fxp", "fxp",
                                   "application/x-vnd.Morvalden-vst-effect-program", nullptr);
    static const FFileType bank("Orvelune Effect Bank", "AFxB", "fxb", "fxb",
                                "application/x-vnd.Morvalden-vst-effect-bank", nullptr);
    static const FFileType sd2("SoundDesigner II File", "Sd2f", "sd2", "sd2", nullptr, nullptr);
    static const FFileType zeroX("Zero-X Groove File", ".ZGR", "zgr", "zgr", "", "");
    // The order must follow the Kind enum, as a kind is used directly as the index; a missing
    // entry would leave a null pointer for get to follow.
    static const FFileType* const records[EditorFileTypes::kKindCount] = {&aiff, &aifc,    &wave, &rzText, &rex,
                                                                          &rex2, &program, &bank, &sd2,    &zeroX};
    return records;
}

}  // namespace

namespace EditorFileTypes
{

const FFileType& get(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount)
        kind = kProgram;
    return *editorFileTypeRecords()[kind];
}

bool isOfKind(FPath& path, int32_t kind)
{
    return path.getFileType().matches(get(kind));
}

CmLinkedList* makeList(const int32_t* kinds, int32_t count)
{
    auto* list = new CmLinkedList;
    // The list owns its entries, so it is given copies: the records are static and must not be
    // deleted.
    list->setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < count; ++i)
        list->append(new FFileType(get(kinds[i])));
    return list;
}

}  // namespace EditorFileTypes
