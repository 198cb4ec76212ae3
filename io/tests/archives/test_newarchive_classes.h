#pragma once
// Small classes that store themselves in the object archive tests. Their
// stored forms are the ones archive_fixtures.py writes into tests/data.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"

namespace archivetest
{

using Bytes = std::vector<uint8_t>;

// A file of io/tests/data; empty when it cannot be read.
inline Bytes loadFixture(const std::string& name)
{
    std::ifstream file(std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream's bytes from `from` to its end.
inline Bytes contentOf(const FMemoryStream& stream, int64_t from = 0)
{
    return Bytes(stream.getData() + from, stream.getData() + stream.getSize());
}

// Puts bytes into a stream and rewinds it.
inline void fill(FMemoryStream& stream, const Bytes& bytes)
{
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.rewind();
}

}  // namespace archivetest

// Two int32 values.
class TArcPoint : public CmObject
{
    CM_DECLARE_CLASS(TArcPoint, CmObject)
public:
    explicit TArcPoint(int32_t x = 0, int32_t y = 0) : x(x), y(y) {}
    TArcPoint(const TArcPoint& other) = default;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t x;
    int32_t y;
};

// Version 3; remembers the versions the archive reported while reading.
class TArcBase : public CmObject
{
    CM_DECLARE_CLASS(TArcBase, CmObject)
public:
    TArcBase() = default;
    TArcBase(const TArcBase& other) = default;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t a = 0;
    int32_t readVersion = -1;       // getVersion() during the read
    int32_t baseClassVersion = -1;  // getClassVersion("TArcBase") during the read
};

// Version 5.
class TArcDerived : public TArcBase
{
    CM_DECLARE_CLASS(TArcDerived, TArcBase)
public:
    TArcDerived() = default;
    TArcDerived(const TArcDerived& other) = default;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t b = 0;
    int32_t derivedClassVersion = -1;
};

// Version 2.
class TArcMore : public TArcDerived
{
    CM_DECLARE_CLASS(TArcMore, TArcDerived)
public:
    TArcMore() = default;
    TArcMore(const TArcMore& other) = default;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t c = 0;
};

// Writes its value and a pad word, refusing to write when the value is -1.
// Reads only the value and fails when it is 13.
class TArcFlaky : public CmObject
{
    CM_DECLARE_CLASS(TArcFlaky, CmObject)
public:
    explicit TArcFlaky(int32_t value = 0) : value(value) {}
    TArcFlaky(const TArcFlaky& other) = default;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t value;
};

// A number and one child object (held with a reference), stored in shared form.
class TArcNode : public CmObject
{
    CM_DECLARE_CLASS(TArcNode, CmObject)
public:
    explicit TArcNode(int32_t number = 0, CmObject* child = nullptr);
    TArcNode(const TArcNode& other);
    ~TArcNode() override;
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;

    int32_t number;
    CmObject* child;
};

// TArcNode's form under a class record that is never registered, so readers
// do not know the class.
class TArcUnlisted : public TArcNode
{
    CM_DECLARE_CLASS(TArcUnlisted, TArcNode)
public:
    using TArcNode::TArcNode;
    TArcUnlisted(const TArcUnlisted& other) = default;
};
