#pragma once
// The load-time set-up of the I/O layer, gathered in one place.
//
// Each class of the layer defines its own static class record beside the
// class (the class macros of cmobject.h; the second name "Attributes" of
// FAttributes is defined with that class), and a few units queue the hooks
// and host classes that belong to them alone: the IPath and IPath2 host
// classes (io/paths/fnpath.cpp), the IFileSystem, IFileSystem2 and
// IFileIterator host classes and the "FNFileSystem" start-up hook
// (io/filesystem), the IUrl host class and the "FUrlFileHandler" start-up
// hook (io/url). This unit queues the rest of the layer's start-up hooks and
// host-class registrations and lists the layer's class records.
//
// Everything registers during static initialisation, in whatever order the
// units happen to initialise: the class registry, the hook lists, the queue
// of host-class registrations, the file-type lists and the URL scheme
// registry are each created by their first user. A program that links the
// layer from a static library calls getIoClassRecords from its entry code;
// that one reference keeps every unit that registers at load, this one
// included, which the linker would otherwise drop as unreferenced.

#include <cstdint>

class FClassRecord;

// The class records of the I/O layer's registry table, in table order; count
// receives their number. The records are static and live as long as the
// process.
const FClassRecord* const* getIoClassRecords(int32_t& count);
