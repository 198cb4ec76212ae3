#pragma once
// Probes of program (fxp) and bank (fxb) files that read only their heads:
// whether a file is one of this sampler's programs or banks, and the
// category pair of a program file, read or written in place (the file keeps
// its size). Files are read big-endian; any open failure, short file or
// head mismatch answers false.

#include <cstdint>

class VsPatchCategoryCache;
class VstPath;

// The head is an opaque-chunk program ('CcnK', size, 'FPCh', version) of
// this plug-in's id.
bool isProgramFile(const VstPath& path);
// The same for an opaque-chunk bank ('FBCh').
bool isBankFile(const VstPath& path);
// The product's test of the plug-in id in those heads (null: the plain
// sampler's own id alone); set once at start-up on the main thread.
using ProgramFileIdCheck = bool (*)(uint32_t id);
void setProgramFileIdCheck(ProgramFileIdCheck check);
// Reads (write false) or writes the program's category and sub-category,
// the two int16 values 40 bytes into its patch chunk. A read of an archive
// URL is answered from the category cache when it knows the program; the
// file is not opened then. True when the second value moved.
bool accessProgramFileCategory(const VstPath& path, int16_t categories[2], bool write);
// The cache that answers reads of archive URLs (null: none); the owner
// keeps it alive while it is set.
void setProgramCategoryCache(const VsPatchCategoryCache* cache);
