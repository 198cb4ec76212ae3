#pragma once
// HIClassRegisterer: names the root-view class of this loaded copy of the
// code. The identifier ends in the registerer's own address, written as the
// full 64-bit value in hexadecimal, so that two copies of the bundle loaded
// into one host never register the same class.

#include <string>

class HIClassRegisterer
{
public:
    static constexpr const char* kPrefix = "com.orvelune.rootview.";

    // The identifier, made on first use and kept.
    const std::string& getClassId();
    bool isRegistered() const { return !classId.empty(); }

    // The registerer of this copy of the code.
    static HIClassRegisterer& get();

private:
    std::string classId;
};
