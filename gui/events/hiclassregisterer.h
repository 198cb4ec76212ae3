#pragma once
// HIClassRegisterer: registers the root-view class of this loaded copy of
// the code with the window system, once, and unregisters it when the copy
// goes. The identifier ends in the registerer's own address, written as the
// full 64-bit value in hexadecimal, so that two copies of the bundle loaded
// into one host never register the same class.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/platformeventtarget.h"

class HIClassRegisterer
{
public:
    static constexpr const char* kPrefix = "com.orvelune.rootview.";

    HIClassRegisterer();
    ~HIClassRegisterer();
    HIClassRegisterer(const HIClassRegisterer&) = delete;
    HIClassRegisterer& operator=(const HIClassRegisterer&) = delete;

    // The identifier, made on first use and kept.
    const std::string& getClassId();
    // Registers the class under the identifier; false when the window
    // system refuses it. Registering twice keeps the first registration.
    bool registerClass(PlatformEventHandler handler, const std::vector<PlatformEventType>& types);
    bool isRegistered() const { return classRef != 0; }

    // The registerer of this copy of the code.
    static HIClassRegisterer& get();

private:
    uint64_t classRef = 0;
    std::string classId;
};
