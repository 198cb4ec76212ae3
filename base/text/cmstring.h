#pragma once
// CmString: a string that is also a CmObject, so that texts go into the
// untyped containers, serve as dictionary keys and travel through object
// archives. The text is the FString part, the reference count the CmObject
// part; the class adds no field.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "base/text/ftypesstringpart.h"

class CmContainer;

class CmString : public CmObject, public FString
{
    CM_DECLARE_CLASS(CmString, CmObject)
public:
    // Every constructor gives count 1.
    CmString() = default;
    // The first length bytes of text (up to the NUL when below 0); empty for
    // a null text.
    CmString(const char* text, int32_t length = -1) : FString(text, length) {}
    // count copies of c.
    CmString(int32_t count, char c) : FString(count, c) {}
    // The first length characters of other (all when below 0).
    CmString(const FTypes::String& other, int32_t length = -1) : FString(other, length) {}
    explicit CmString(const FTypes::StringPart& part) : FString(part) {}
    // A copy of the text with a count of its own (1).
    CmString(const CmString& other) : CmObject(other), FString(other) {}

    CmString& operator=(const CmString& other)
    {
        assignString(other);
        return *this;
    }
    CmString& operator=(const FTypes::String& other)
    {
        assignString(other);
        return *this;
    }
    CmString& operator=(const char* text)
    {
        assignCString(text);
        return *this;
    }

    // Against another string object: equal texts in case mode 0 (the
    // program-wide default flag). Any other object: identity.
    bool isEqual(const CmObject& other) const override;
    // Against another string object: the text comparison in case mode 0.
    // Any other object: address order.
    int32_t compare(const CmObject& other) const override;
    // h = (b + 64 h) mod size over the unsigned bytes, in unsigned 32-bit
    // arithmetic; 0 for an empty text or a size of 0.
    uint32_t hash(uint32_t size) const override;

    // The text in FString's stream form on the archive's stream.
    bool readFromArchive(FArchive& archive) override { return FString::readFromArchive(archive); }
    bool writeToArchive(FArchive& archive) override { return FString::writeToArchive(archive); }

    // Attribute form: the text "s", stored as a copy, so the tree stays
    // valid whatever becomes of the string.
    bool writeToAttributes(FAttributes& attributes) override;
    // The text "s"; false, text unchanged, when it is missing or no text.
    bool readFromAttributes(FAttributes& attributes) override;

    // The string part of another object that is a kind of "CmString", or null.
    static const CmString* asString(const CmObject& object);
};

// Cuts text at every separator into new CmString pieces added to container,
// which is switched to the owned mode (also for the elements it held
// before). The separator is found in case mode 0, so with the default flag
// cleared a letter also splits at its other case. With trim, each piece loses
// its leading and trailing white space. Empty pieces (consecutive separators,
// a separator at either end, pieces that trimming empties) are not added.
// Returns the container's count afterwards, earlier elements included.
int32_t splitString(const char* text, CmContainer& container, char separator, bool trim);
