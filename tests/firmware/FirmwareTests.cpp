/*
 * Pins the built-in firmware record's fields and the layout of its messages, then drives
 * findFirmwareImageFault with tables of small images and message lengths. The check returns a
 * value that is true when a fault is found, carrying an offset and a description.
 */
#include <firmware/BuiltInFirmwareClass.h>
#include <firmware/FirmwareImageCheck.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>

#include <gtest/gtest.h>

using ImageBytes::Bytes;

namespace
{
    // The three bytes that follow 0xF0 in every message of the built-in image.
    const juce::uint8 manufacturer[] = { 0x00, 0x6D, 0x3B };

    // Each group of up to eight bytes starts with a byte holding the high bits of the next seven.
    // Bit 6 belongs to the first, bit 0 to the seventh. For example, 151 bytes are 18 full groups
    // giving 126 bytes plus a short group of 1+6 giving 6, so 132 in all.
    Bytes unpack7 (const juce::uint8* packed, size_t n)
    {
        Bytes out;

        for (size_t g = 0; g < n; g += 8)
        {
            const auto top = packed[g];
            // The bound on n stops at a short last group without reading past the input.
            for (size_t i = 1; i < 8 && g + i < n; ++i)
                out.push_back ((juce::uint8) (packed[g + i] | (((top >> (7 - i)) & 1) << 7)));
        }

        return out;
    }
}

TEST (BuiltInFirmware, RecordDescribesTheTessarinImage)
{
    BuiltInFirmwareClass record;
    EXPECT_EQ (record.getProductName(), "Tessarin");
    EXPECT_EQ (record.getVersion(), "1.3.02");
    EXPECT_EQ (record.revision, 376);
    EXPECT_EQ (record.fastMode, 0);
    EXPECT_EQ (record.length, 164658);
    ASSERT_NE (record.data, nullptr);
    EXPECT_FALSE (findFirmwareImageFault (record.data, record.length));
}

// Equal pointers from two records show both use one image instead of each copying it.
TEST (BuiltInFirmware, IsUsedInPlaceWithoutACopy)
{
    BuiltInFirmwareClass a, b;
    EXPECT_EQ (a.data, b.data);
}

TEST (BuiltInFirmware, MessagesHaveThePedalsForm)
{
    BuiltInFirmwareClass record;
    const auto messages = ImageBytes::split (record.data, (size_t) record.length);
    // One start message, 1029 data blocks and one end message.
    ASSERT_EQ (messages.size(), 1031u);

    const Bytes start { 0xF0, manufacturer[0], manufacturer[1], manufacturer[2], 0x00, 0x7B, 0x51, 0x01, 0xF7 };
    const Bytes end   { 0xF0, manufacturer[0], manufacturer[1], manufacturer[2], 0x00, 0x7B, 0x52, 0x01, 0xF7 };
    EXPECT_EQ (messages.front(), start);
    EXPECT_EQ (messages.back(), end);

    for (size_t block = 0; block < 1029; ++block)
    {
        const auto& m = messages[block + 1];
        // 8 header bytes, 151 packed bytes and the closing 0xF7 make 160. Failures report the
        // one-based message number, block + 2.
        ASSERT_EQ (m.size(), 160u) << "message " << block + 2;
        EXPECT_EQ (Bytes (m.begin(), m.begin() + 8),
                   (Bytes { 0xF0, manufacturer[0], manufacturer[1], manufacturer[2], 0x00, 0x7B, 0x52, 0x00 }));
        EXPECT_EQ (m.back(), 0xF7);

        for (size_t i = 1; i + 1 < m.size(); ++i)
            ASSERT_LT (m[i], 0x80) << "message " << block + 2 << " byte " << i;

        const auto payload = unpack7 (m.data() + 8, 151);
        ASSERT_EQ (payload.size(), 132u);
        // The first two payload bytes are the block index, high byte first. The next two are the
        // block count.
        EXPECT_EQ ((payload[0] << 8) | payload[1], (int) block);
        EXPECT_EQ ((payload[2] << 8) | payload[3], 1029);
    }
}

struct ImageCheckCase
{
    const char* name;
    Bytes bytes;
    bool valid;
    // Only checked for invalid cases.
    juce::int64 faultOffset;
};

class ImageCheck : public testing::TestWithParam<ImageCheckCase> {};

TEST_P (ImageCheck, FindsTheFirstFault)
{
    const auto& c = GetParam();
    const auto fault = findFirmwareImageFault (c.bytes.data(), (juce::int64) c.bytes.size());
    EXPECT_EQ (! fault, c.valid) << fault.description;

    if (! c.valid)
    {
        EXPECT_EQ (fault.offset, c.faultOffset);
        EXPECT_TRUE (fault.description.isNotEmpty());
    }
}

// An empty image is a fault at offset 0. An unclosed message is reported at its own 0xF0 (offset
// 2), and trailing bytes after the last 0xF7 at the first of them (offset 3).
INSTANTIATE_TEST_SUITE_P (Forms, ImageCheck, testing::Values (
    ImageCheckCase { "OneMessage",           { 0xF0, 0x01, 0xF7 },                   true,  0 },
    ImageCheckCase { "TwoMessages",          { 0xF0, 0xF7, 0xF0, 0x7F, 0xF7 },        true,  0 },
    ImageCheckCase { "Empty",                {},                                     false, 0 },
    ImageCheckCase { "OneByte",              { 0xF0 },                               false, 0 },
    ImageCheckCase { "FirstByteNotF0",       { 0x00, 0xF0, 0xF7 },                   false, 0 },
    ImageCheckCase { "TruncatedLast",        { 0xF0, 0xF7, 0xF0, 0x01, 0x02 },        false, 2 },
    ImageCheckCase { "BytesAfterLastF7",     { 0xF0, 0x01, 0xF7, 0x05 },              false, 3 },
    ImageCheckCase { "HighByteInside",       { 0xF0, 0x01, 0x80, 0xF7 },              false, 2 },
    ImageCheckCase { "StrayF0Inside",        { 0xF0, 0x01, 0xF0, 0xF7 },              false, 2 }),
    CaseName());

// A message longer than a MIDI port takes whole is refused, wherever it stands; the description
// names its length.
struct MessageLengthCase
{
    const char* name;
    int length;        // of the second message, 0xF0 and 0xF7 included
    bool valid;
};

class ImageCheckMessageLength : public testing::TestWithParam<MessageLengthCase> {};

TEST_P (ImageCheckMessageLength, RefusesWhatAPortCannotTakeWhole)
{
    const auto& c = GetParam();
    // The second message starts at index 3. Resizing to length + 2 and appending 0xF7 makes it
    // span indexes 3 to length + 2, e.g. 160 bytes for length 160. That is why a refusal is
    // reported at offset 3.
    std::vector<juce::uint8> bytes { 0xF0, 0x01, 0xF7, 0xF0 };
    bytes.resize ((size_t) c.length + 2, 0x55);
    bytes.push_back (0xF7);
    bytes.insert (bytes.end(), { 0xF0, 0x02, 0xF7 });

    const auto fault = findFirmwareImageFault (bytes.data(), (juce::int64) bytes.size());
    EXPECT_EQ (! fault, c.valid) << fault.description;

    if (! c.valid)
    {
        EXPECT_EQ (fault.offset, 3);
        EXPECT_TRUE (fault.description.contains (juce::String (c.length) + " bytes long")) << fault.description;
    }
}

// 2048 passes and 2049 fails, so 2048 bytes is the longest message accepted.
INSTANTIATE_TEST_SUITE_P (Lengths, ImageCheckMessageLength, testing::Values (
    MessageLengthCase { "TheBuiltInImages",      160,  true },
    MessageLengthCase { "TheLongestTaken",       2048, true },
    MessageLengthCase { "OneByteTooLong",        2049, false },
    MessageLengthCase { "LongerThanTheBuffer",   8192, false }),
    CaseName());

TEST (ImageCheckBounds, NullDataIsAFault)
{
    // A null pointer with a non-zero length is reported as a fault rather than read.
    EXPECT_TRUE (findFirmwareImageFault (nullptr, 10));
}
