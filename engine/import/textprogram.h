#pragma once
// Text programs: a plain text file that lists sample zones as
// comma-separated fields, introduced by the field "vst samples". The header
// has three more fields (program name, "default" for the file's own name;
// sample folder, relative to the text file's folder; one unused field); then
// each zone is a record of 14 fields: group number (from 1), start frame,
// length in frames, root key (1..127), zone name, sample file name (in the
// sample folder), velocity low and high, key low and high, gain A and B,
// voice group (0..15) and polyphony.
//
// Every field ends at a comma, the last one of a record too; characters a
// field reader does not keep (line breaks included) are skipped. The list
// ends quietly at the first record that cannot be read; the zones read
// before it stay.

#include <cstdint>

class IVstSampleStore;
class IVstSampler;
class VstFileStream;
class VstPath;
class VstSample;
class VstSamplerPatch;

// Bytes of the scratch buffer readTextProgram and readTextProgramZone work
// in: the longest field (256 characters) and its terminator.
constexpr int32_t kTextProgramScratchSize = 257;

// Reads the text program at path into patch; the number of zones made.
// scratch receives the program name. Without append the patch is emptied
// (zones, children, alternate) once the header has been read; with append
// an empty tree takes the program name. byGroup puts each zone into the
// patch's child of the record's group index, or the patch itself when there
// is no such child. A file that cannot be opened or has no complete header
// makes no zone and leaves the patch untouched.
int32_t readTextProgram(char* scratch, const VstPath& path, VstSamplerPatch* patch, IVstSampler* sampler, bool append,
                        bool byGroup);

// One zone record read from stream: a new zone of store (owned by patch,
// not yet in its table) whose file is folder + "/" + the record's file
// name; groupOut receives the group index. Null at the end of the list (a
// rejected record or the end of the file).
VstSample* readTextProgramZone(char* scratch, const char* folder, VstFileStream* stream, IVstSampleStore* store,
                               VstSamplerPatch* patch, int32_t* groupOut);

// Field readers; each reads up to and including the field's closing comma.
// Text: letters, digits, '.', ':', '\' and (after the first kept
// character) spaces, at most n of them, into out (n + 1 bytes); the rest of
// a longer field is left for the next read. True when something was kept
// and the end of the file was not reached.
bool readTextField(VstFileStream* stream, char* out, int32_t n);
// The field's digits (at most 10) as a number; -1 for a field without
// digits, at a minus sign or an 11th digit (the rest of the field is then
// left unread), at the end of the file and for a value beyond 32 bits.
int32_t readIntegerField(VstFileStream* stream);
// The field's digits and '.' (at most 10) as a number; -1 for a field
// without a number, at a minus sign or an 11th character (the rest then
// left unread) and at the end of the file.
float readNumberField(VstFileStream* stream);
