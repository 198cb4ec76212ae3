#pragma once
// EditorFileOperations: what the main editor does with program and bank
// files: loading a program or a bank, clearing one program or all of them,
// importing files into a program (laid out by the mapping modes), loading
// and saving program files, exporting the bank (with or without samples,
// one file per program or one bank file) and content files, and repairing
// program files. The main editor owns one for its whole life; the actions,
// the import face the browser uses and the pages reach them through it. It
// asks through the editor's dialogs and tells the editor's pages of what
// changed.
//
// Declared beside the editor that owns it, made in editor/files. The
// operations are virtual so that a test can stand in for the dialogs behind
// them. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class IVsExportHook;
class VexoraEditor;
class VstPath;
class VstSample;
class VstSampler;
class VstSamplerPatch;
struct KeyVelocityRange;

class EditorFileOperations
{
public:
    static constexpr const char* kRepairTitle = "Repair FXP files";
    static constexpr const char* kRepairWarning =
        "Repair will overwrite the selected FXP files and encode them to the current format of Vexora!\nThis means "
        "that they will not be loadable in previous version of Vexora (<3.1)\nDo you want to continue?";
    // The remembered folder of the program file dialogs.
    static constexpr const char* kProgramFolderKey = "loadProgram";

    // editor: the owner, which outlives the operations.
    explicit EditorFileOperations(VexoraEditor& editor);
    virtual ~EditorFileOperations() = default;
    EditorFileOperations(const EditorFileOperations&) = delete;
    EditorFileOperations& operator=(const EditorFileOperations&) = delete;

    // ----- loading and clearing (editorfileops.cpp) --------------------------------------
    // A program (".fxp") into the current program or a bank (".fxb") in
    // place of every program; another file loads nothing. reportFailure
    // shows the "Cannot Open" note when nothing was loaded; resetChannel
    // resets the current channel with the cleared program.
    virtual bool loadFile(const char* path, bool reportFailure = true, bool resetChannel = true);
    // Clears every program and resets the channels.
    virtual bool clearAllPrograms();
    // Clears patch (null: the current program); reset also resets its channel.
    virtual bool clearProgram(VstSamplerPatch* patch, bool reset);
    // Imports file into patch in mode (a mapping mode 0..6: audio files as
    // new zones, program files as content; VstSamplerPatch::kImportContent:
    // only as a program, bank or text program) on range (null: the
    // defaults), with the files' root keys when useRootKey, merging into the
    // existing zones when keep. With finish the new zone becomes the
    // selected zone and the engine hears of the change. The first new zone;
    // null on failure (after the "Cannot Import" note) and for a program
    // file, which makes no zone of its own. loaded (when given) tells
    // whether anything was read.
    VstSample* importFile(VstSamplerPatch* patch, const char* file, int32_t mode, const KeyVelocityRange* range,
                          bool useRootKey, bool keep, bool finish, bool* loaded = nullptr);
    // Rewrites chosen program files in the current format.
    virtual bool repairProgramFiles();
    // Reads the program file, repairs its names and sample paths (a sample
    // moved into a folder beside its own is found), lets the samples still
    // missing be found and writes it back in the current format; false when
    // it could not be read or written.
    bool repairProgramFile(const char* path);
    // While repairProgramFile reads a program: the load asks no question.
    bool isRepairingProgram() const { return repairingProgram; }

    // ----- import (editorimport.cpp) -------------------------------------------------------
    // Imports files into patch: mode 0..6 lays them out (VstMappingDialog's
    // modes), range (null: keys unset, velocities 0..127) is the first key
    // range, useRootKey takes the files' own root keys, keep merges with the
    // zones already there, folderPerFile puts each file into a new folder.
    // A single file always becomes zones of its own; among several, program,
    // text-program and groove files fill programs. In mode 0 each file's
    // zone spans keysPerSample keys (below 1 counts as 1), the next one
    // starting above it; a negative mode keeps the range for every file.
    // False when nothing was imported; more than 128 files in mode 6 are
    // refused.
    bool importFiles(VstSamplerPatch* patch, const std::vector<std::string>& files, int32_t mode,
                     const KeyVelocityRange* range, bool useRootKey, bool keep, bool folderPerFile,
                     int32_t keysPerSample = 1);
    // Imports chosen sample files into patch on range; clearFirst empties it first.
    virtual bool importSamples(VstSamplerPatch* patch, const KeyVelocityRange& range, bool clearFirst);

    // ----- program files and export (editorexport.cpp, editorarchive.cpp) ------------------
    // Loads chosen program files into patch, as folders or as programs.
    virtual bool loadProgramFiles(VstSamplerPatch* patch, bool asFolders);
    // Saves patch as a program file: copy saves a copy, withSamples its samples too.
    virtual bool saveProgramFile(VstSamplerPatch* patch, bool copy, bool withSamples);
    // Saves the 128 programs (sixteen: those of the 16 channels), with or
    // without their samples, as one file per program or as one bank file.
    virtual bool exportBank(bool sixteen, bool withSamples, bool perProgram);
    // The bank export: only16 keeps the programs that are loaded on a
    // channel, withSamples copies their samples, separate writes one program
    // file per program beside the bank; target (null: ask) is the folder and
    // hook hears of each program file written. False when nothing was
    // exported or the user stopped.
    bool exportBank(bool only16, bool withSamples, bool separate, const VstPath* target, IVsExportHook* hook);
    // Saves the programs (sixteen: those of the 16 channels) with their
    // samples, the bank, a description and the programs' category index as
    // a content file. The file appears under the chosen name only when it
    // was written completely.
    virtual bool exportArchive(bool sixteen);

protected:
    VexoraEditor& getEditor() const { return editor; }

private:
    VexoraEditor& editor;
    VstSampler* sampler;
    bool repairingProgram = false;
};
