// What the class-tagged archives make for a class their data names: nothing
// of a class the reader did not ask for, and nothing that neither the reader
// nor its caller could free (a class whose release does nothing).

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fsimplearchive.h"

namespace
{

// Counts the instances made and those alive.
class TArcCensus : public CmObject
{
    CM_DECLARE_CLASS(TArcCensus, CmObject)
public:
    TArcCensus() { ++made, ++alive; }
    TArcCensus(const TArcCensus& other) : CmObject(other) { ++made, ++alive; }
    ~TArcCensus() override { --alive; }

    static inline int made = 0;
    static inline int alive = 0;
};

}  // namespace

CM_DEFINE_CLASS(TArcCensus, CmObject)

namespace
{

using ArchiveMaker = std::function<std::unique_ptr<FArchive>(FStream*, bool writing)>;

struct ArchiveKind
{
    const char* name;
    ArchiveMaker make;
};

const ArchiveKind kArchives[] = {
    {"new", [](FStream* s, bool w) { return std::unique_ptr<FArchive>(new FNewArchive(s, w)); }},
    {"simple", [](FStream* s, bool w) { return std::unique_ptr<FArchive>(new FSimpleArchive(s, w)); }},
};

// The stream holding object as the archive kind writes it, rewound.
void writeOne(const ArchiveKind& kind, FMemoryStream& stream, CmObject* object)
{
    std::unique_ptr<FArchive> archive = kind.make(&stream, true);
    ASSERT_TRUE(archive->writeObject(object));
    archive.reset();
    stream.rewind();
}

TEST(ArchiveInstances, AClassOtherThanTheOneAskedForIsNeverMade)
{
    for (const ArchiveKind& kind : kArchives)
    {
        for (const bool shared : {false, true})
        {
            SCOPED_TRACE(std::string(kind.name) + (shared ? " shared" : ""));
            FMemoryStream stream;
            {
                CmRef<TArcCensus> stored = CmRef<TArcCensus>::adopt(new TArcCensus);
                writeOne(kind, stream, stored.get());
            }
            const int before = TArcCensus::made;
            {
                std::unique_ptr<FArchive> archive = kind.make(&stream, false);
                EXPECT_EQ(archive->readObject("TArcPoint", shared), nullptr);
                EXPECT_EQ(archive->getStatus(), FArchive::kUnknownClass);
            }
            EXPECT_EQ(TArcCensus::made, before) << "refused before an instance was made";

            // Asked for its own kind or any object, it is made and freed by
            // its last release.
            for (const char* wanted : {"TArcCensus", "CmObject", static_cast<const char*>(nullptr)})
            {
                stream.rewind();
                std::unique_ptr<FArchive> archive = kind.make(&stream, false);
                CmRef<CmObject> read = CmRef<CmObject>::adopt(archive->readObject(wanted, shared));
                ASSERT_NE(read, nullptr) << (wanted ? wanted : "(any)");
                EXPECT_TRUE(read->isClass("TArcCensus"));
            }
            EXPECT_EQ(TArcCensus::alive, 0);
        }
    }
}

TEST(ArchiveInstances, AClassWhoseReleaseFreesNothingIsRefusedAndFreed)
{
    // A messenger ignores its reference count: one made from a file would
    // never be freed. The leak check of the test run sees any that is.
    for (const ArchiveKind& kind : kArchives)
    {
        for (const bool shared : {false, true})
        {
            SCOPED_TRACE(std::string(kind.name) + (shared ? " shared" : ""));
            FMemoryStream stream;
            FMessenger messenger;
            writeOne(kind, stream, &messenger);
            for (const char* wanted : {"FMessenger", "CmObject", static_cast<const char*>(nullptr)})
            {
                stream.rewind();
                std::unique_ptr<FArchive> archive = kind.make(&stream, false);
                EXPECT_EQ(archive->readObject(wanted, shared), nullptr) << (wanted ? wanted : "(any)");
                EXPECT_EQ(archive->getStatus(), FArchive::kUnknownClass);
            }
        }
    }
}

}  // namespace
