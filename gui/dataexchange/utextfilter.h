#pragma once
// UTextFilter: stores a "CmString" as plain text: the string's bytes and one
// zero byte. The toolkit registers one at start-up; the clipboard and drags
// write text through it and read "TEXT" flavours back.

#include "gui/dataexchange/ufilefilter.h"

class UTextFilter : public UFileFilter
{
    CM_DECLARE_CLASS(UTextFilter, UFileFilter)
public:
    // Bytes collected before they are appended to the string.
    static constexpr int32_t kChunkSize = 255;

    explicit UTextFilter(FStream* stream = nullptr);
    UTextFilter(const UTextFilter& other) = default;

    // "Text File", Mac type "TEXT", extensions "txt", MIME type "text/plain".
    static const FFileType& getTextFileType();

    // Appends every byte the stream still holds to the string, in chunks of
    // at most kChunkSize bytes, each taken up to its first zero byte. False
    // for anything but a "CmString".
    bool read(CmObject* object) override;
    bool canRead() override { return true; }
    // The string's bytes and a zero byte; false for anything but a
    // "CmString", without a stream, or when a byte could not be written.
    bool write(CmObject* object) override;
    bool canWrite() override { return true; }

    // The start-up hook: registers one text filter (once per process).
    static bool registerFilter();
};
