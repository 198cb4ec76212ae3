#pragma once
// VstUrl: a VstPath whose text is always a URL: setPath stores it unchanged
// (no Windows or classic-record conversion) and isUrl is always true.

#include "plugin/streams/vstpath.h"

class VstUrl : public VstPath
{
public:
    VstUrl() = default;
    // The text unchanged; null leaves no buffer.
    explicit VstUrl(const char* text);
    VstUrl(const VstUrl& other) = default;
    VstUrl& operator=(const VstUrl& other) = default;
    ~VstUrl() override;

    void setPath(const char* text) override;
    bool isUrl() const override;
};
