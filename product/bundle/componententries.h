#pragma once
// The two exported component-manager entries of the bundle. Only plain C
// data crosses them: the request record and the instance storage.
//
// VstSamplerEditEntry, the instrument ('aumu' / 'QtNi' / 'Mrvd'): the open
// request creates a VstSamplerEdit (the first open in the process runs the
// start-up sequence first) and stores it as the instance storage; every
// other request goes to the music-device dispatcher, which deletes the
// object on close.
//
// CAUViewEntry, the instrument's Carbon view ('auvw' / 'QtNi' / 'Mrvd'): the
// same with a CAUView and the Carbon view dispatcher.
//
// What escapes becomes a status: an allocation failure -108, a thrown 32-bit
// status or 16-bit error code its value, anything else -1.

#include "platform/audiounit/componentregistry.h"

extern "C"
{
    OSStatus VstSamplerEditEntry(ComponentParameters* parameters, void* storage);
    OSStatus CAUViewEntry(ComponentParameters* parameters, void* storage);
}
