/*
 * Checks how FFileType packs codes, matches other types, converts to and from FileTypeRecord, and
 * is found by code or by content. Registrations belong to the whole program and are kept by
 * address, so the registered records are static and outlive their case. recordingDetector leaves
 * what it was handed in three globals, which the detector case reads after each detectFromContent.
 * The last case takes a snapshot of the registrations, empties them and puts them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/filetypes/ffiletype.h"
#include "base/filetypes/filetyperegistry.h"
#include "base/streams/fmemorystream.h"

namespace
{

TEST(FileType, CodesValidityAndMatching)
{
    // The first character goes into the top byte, short texts are filled with zero bytes and
    // longer ones are cut after four. "BMP" gives 42 4D 50 00, and "WAVEX" gives the four bytes of
    // "WAVE".
    struct
    {
        const char* text;
        int32_t code;
    } codes[] = {{"AIFF", 0x41494646}, {"BMP", 0x424D5000}, {"", 0}, {nullptr, 0}, {"WAVEX", 0x57415645}};
    for (const auto& c : codes)
        EXPECT_EQ(FFileType::codeFromText(c.text), c.code) << (c.text ? c.text : "(null)");

    const FFileType aiff("AIFF File", "AIFF", "AIF", "aiff", "audio/AIFF", "audio/x-aiff");
    const FFileType aifc("AIFC File", "AIFC", "aif", "aifc", "audio/aifc", "audio/x-aifc");
    EXPECT_STREQ(aiff.getExtension().text(), "aif");
    EXPECT_STREQ(aiff.getMimeType().text(), "audio/aiff");
    EXPECT_TRUE(aiff.matches(aifc));  // both "aif"

    // With the other codes null, only the MIME types can match. They are compared crosswise, so
    // the result is the same from either side.
    const FFileType first("A", nullptr, nullptr, nullptr, "text/one", "text/two");
    const FFileType second("B", nullptr, nullptr, nullptr, "text/two", nullptr);
    const FFileType unrelated("C", nullptr, nullptr, nullptr, "text/three", nullptr);
    EXPECT_TRUE(first.matches(second));  // MimeType2 against MimeType
    EXPECT_TRUE(second.matches(first));
    EXPECT_FALSE(first.matches(unrelated));
    EXPECT_FALSE(FFileType().matches(FFileType()));  // empty fields never match
    EXPECT_TRUE(first.isEqual(static_cast<const CmObject&>(second)));

    // A name alone does not make a type valid, and neither does a second MIME type alone; an
    // extension or a Mac type code does.
    EXPECT_FALSE(FFileType("x", "").isValid());
    EXPECT_TRUE(FFileType("RZ9/RZ5 File", "", "txt").isValid());
    EXPECT_TRUE(FFileType(0x54455854).isValid());
    EXPECT_FALSE(FFileType("x", nullptr, nullptr, nullptr, nullptr, "a/b").isValid());
}

TEST(FileType, FixedRecordFormCutsAndLowersItsTexts)
{
    const FFileType longType("A very long description that runs well past the sixty-three characters of the field",
                             "TEXT", "extension", "ext");
    FileTypeRecord record;
    longType.toRecord(record);
    EXPECT_EQ(record.macType, 0x54455854);
    // Seven characters are kept so that the terminating zero still fits into the eight bytes.
    EXPECT_STREQ(record.dosType, "extensi");
    EXPECT_EQ(std::strlen(record.name), 63u);

    // All eight bytes are now letters, so fromRecord must stop at the end of the field instead of
    // looking for a zero.
    std::memcpy(record.dosType, "ABCDEFGH", 8);  // unterminated from outside
    FFileType back;
    back.setMimeTypes("a/b", "c/d");
    back.fromRecord(record);
    EXPECT_STREQ(back.getExtension().text(), "abcdefgh");
    EXPECT_EQ(back.getName().length(), 63);
    // fromRecord also empties what it does not fill: the MIME types set before the call are gone,
    // and the Unix type "ext" of longType does not survive the round trip.
    EXPECT_TRUE(back.getMimeType().isEmpty());
    EXPECT_TRUE(back.getUnixType().isEmpty());
}

TEST(FileType, FindByCodeTakesTheFirstKnownMatch)
{
    // Codes of this case only: the program's start-up, which other cases may
    // have run, registers the real audio types.
    static const FFileType wave("Wave File", "QWAV", "qwv", "qwv", "audio/qwv", "audio/x-qwv");
    static const FFileType aiff("AIFF File", "QAFF", "qaf", "qaff", "audio/qaff", "audio/x-qaff");
    static const FFileType aifc("AIFC File", "QAFC", "qaf", "qafc", "audio/qafc", "audio/x-qafc");
    FFileType::registerFileType(&wave);
    FFileType::registerFileType(&aiff);
    FFileType::registerFileType(&aifc);

    EXPECT_EQ(FFileType::findByCode("QWV"), &wave);
    // aiff and aifc share this extension, so the order of registration decides.
    EXPECT_EQ(FFileType::findByCode("qaf"), &aiff);
    EXPECT_EQ(FFileType::findByCode("qafc"), &aifc);
    EXPECT_EQ(FFileType::findByCode("QAFC"), &aifc);  // the Mac type, not lower-cased
    EXPECT_EQ(FFileType::findByCode("audio/x-qwv"), &wave);
    EXPECT_EQ(FFileType::findByCode("zzz"), nullptr);

    // A record registered twice is listed twice; each is counted by identity.
    FFileType::registerFileType(&wave);
    EXPECT_EQ(FFileType::countRegistrations(&wave), 2);
    EXPECT_EQ(FFileType::countRegistrations(&aiff), 1);
    const FFileType lookalike(wave);
    EXPECT_EQ(FFileType::countRegistrations(&lookalike), 0);
}

// seenCount is set to -1 before a call to show afterwards whether the detector was asked at all.
const FFileType* seenBuffer = nullptr;
int32_t seenCount = -1;
bool paddedWithZeros = false;

// Verifies that the bytes from count up to 1024 are zero. Because of that padding buffer[1] can be
// read even when the content has a single byte. The assignment in the return both records the
// marker and answers it.
const FFileType* recordingDetector(const uint8_t* buffer, int32_t count)
{
    static const FFileType marker("Marker", "MRKR");
    seenCount = count;
    paddedWithZeros = true;
    for (int i = count; i < 1024; ++i)
        paddedWithZeros = paddedWithZeros && buffer[i] == 0;
    return buffer[0] == 'B' && buffer[1] == 'M' ? (seenBuffer = &marker) : nullptr;
}

TEST(FileType, DetectorsSeeAZeroPaddedBlock)
{
    FFileType::registerTypeDetector(recordingDetector);

    FMemoryStream stream;
    stream.write("BM\x01\x02\x03", 5);
    stream.rewind();
    const FFileType* found = FFileType::detectFromContent(stream);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, seenBuffer);
    EXPECT_EQ(seenCount, 5);
    EXPECT_TRUE(paddedWithZeros);

    FMemoryStream other;
    other.write("XY", 2);
    other.rewind();
    EXPECT_EQ(FFileType::detectFromContent(other), nullptr);
    EXPECT_EQ(seenCount, 2);

    seenCount = -1;
    FMemoryStream empty;
    EXPECT_EQ(FFileType::detectFromContent(empty), nullptr);
    EXPECT_EQ(seenCount, -1);  // no detector asked
}

// Needed only for its address, which the next case registers and counts; it claims no content.
const FFileType* lateDetector(const uint8_t*, int32_t)
{
    return nullptr;
}

TEST(FileType, RestoredRegistrationsLeaveOutWhatCameLaterAndBringBackWhatWent)
{
    static const FFileType early("Early", "QERL", "qel", "qel");
    static const FFileType late("Late", "QLAT", "qlt", "qlt");
    FFileType::registerFileType(&early);
    // Taken between the two registrations, so it holds early but not late or lateDetector.
    const FileTypeRegistrations saved = saveFileTypeRegistrations();
    const int32_t types = getRegisteredFileTypeCount();

    FFileType::registerFileType(&late);
    FFileType::registerTypeDetector(&lateDetector);
    // An empty snapshot removes every registered type, including those of the program's start-up.
    // The checks before the next restore are EXPECTs, since leaving the case here would leave
    // later cases without any types.
    restoreFileTypeRegistrations(FileTypeRegistrations{});
    EXPECT_EQ(getRegisteredFileTypeCount(), 0);
    EXPECT_EQ(FFileType::findByCode("qel"), nullptr);

    restoreFileTypeRegistrations(saved);
    EXPECT_EQ(getRegisteredFileTypeCount(), types);
    // early was the last type registered before the snapshot, so it must come back at the last
    // index.
    EXPECT_EQ(getRegisteredFileType(types - 1), &early);
    EXPECT_EQ(FFileType::findByCode("qel"), &early);
    EXPECT_EQ(FFileType::countRegistrations(&late), 0);
    EXPECT_EQ(FFileType::countRegistrations(&lateDetector), 0);
}

}  // namespace
