/*
 * Checks how a firmware record built from a file path loads the file or refuses it. Each case
 * writes or names a path inside a fresh temporary directory that is also the working directory.
 * The test then builds the record while a catcher records any message boxes. It compares the
 * loaded bytes, the product name and the box's title and text with the case's expectations. A
 * separate test destroys a loaded record through its base-class pointer.
 */
#include <firmware/FileFirmwareClass.h>
#include <firmware/FirmwareFileReader.h>
#include <support/CaseName.h>
#include <support/ImageBytes.h>
#include <support/ModalBoxCatcher.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using ImageBytes::Bytes;

namespace
{
    // Expected text of the box for the four cases where no usable file is found: missing,
    // directory, empty path and quoted path.
    const juce::String missingMessage = "A firmware file was specified, but it could not be found.\n"
                                        " The application will use the build-in firmware version.";

    // The bytes a loading case must read back unchanged, compared in full against the record's
    // data and length.
    const Bytes validImage = ImageBytes::concat ({ ImageBytes::message ({ 0x01, 0x02 }), ImageBytes::message ({ 0x03 }) });

    struct FileCase
    {
        const char* name;
        std::function<juce::String (const juce::File& dir)> makePath;   // the text given to the record
        bool loads;
        // The file name with its last extension dropped, e.g. "pedal.fw.syx" gives "pedal.fw" and
        // "rel.syx" gives "rel", while ".tessarin" stays whole.
        juce::String productName;       // when it loads
        int boxes;                      // message boxes shown
        juce::String title;             // of the box, "{path}" stands for the path text
        juce::String messagePart;       // a part of the box's message
    };

    class FileFirmware : public testing::TestWithParam<FileCase>
    {
    protected:
        // Used only for a unique path; SetUp creates a directory at that path instead of a file.
        juce::TemporaryFile tempDir;
        juce::File dir;
        // Captured when the fixture is constructed, before SetUp changes the working directory, so
        // TearDown can restore it.
        juce::File previousCwd = juce::File::getCurrentWorkingDirectory();

        void SetUp() override
        {
            dir = tempDir.getFile();
            ASSERT_TRUE (dir.createDirectory());
            // Makes the relative path in "RelativePath" resolve inside the test directory.
            dir.setAsCurrentWorkingDirectory();
        }

        void TearDown() override
        {
            // Restores the previous working directory before deleting, so the process is not left
            // inside a removed directory.
            previousCwd.setAsCurrentWorkingDirectory();
            dir.deleteRecursively();
        }
    };

    juce::String write (const juce::File& dir, const juce::String& name, const Bytes& bytes)
    {
        return ImageBytes::writeTemp (dir, name, bytes).getFullPathName();
    }
}

TEST_P (FileFirmware, ReadsOrRefusesAsExpected)
{
    const auto& c = GetParam();
    const auto path = c.makePath (dir);

    // Created before the record, because any box the test counts must appear while the record is
    // being built.
    ModalBoxCatcher catcher;
    FileFirmwareClass record (path);

    EXPECT_EQ (record.data != nullptr, c.loads);
    // File records leave version empty and revision and fast mode zero, whether the file loads or
    // not.
    EXPECT_EQ (record.getVersion(), "");
    EXPECT_EQ (record.revision, 0);
    EXPECT_EQ (record.fastMode, 0);

    if (c.loads)
    {
        EXPECT_EQ (record.getProductName(), c.productName);
        // Asserted rather than expected, because the next line reads length bytes from data.
        ASSERT_EQ (record.length, (juce::int64) validImage.size());
        EXPECT_EQ (Bytes (record.data, record.data + record.length), validImage);
    }

    // Asserted so that front() below is only reached when at least one box exists.
    ASSERT_EQ ((int) catcher.boxes().size(), c.boxes);

    if (c.boxes > 0)
    {
        const auto& box = catcher.boxes().front();
        // With an empty path the title becomes "File  not found" with two spaces.
        EXPECT_EQ (box.title, c.title.replace ("{path}", path));
        EXPECT_TRUE (box.message.contains (c.messagePart)) << box.message;
        // Every box, "not found" or "not used", ends with the same closing sentence.
        EXPECT_TRUE (box.message.endsWith ("\n The application will use the build-in firmware version.")) << box.message;
    }
}

// A quoted path is not unquoted, so it counts as not found although the file exists. An empty file
// loads nothing and shows no box. Byte offsets in the messages point at the first byte of the
// faulty message or the stray byte.
INSTANTIATE_TEST_SUITE_P (Cases, FileFirmware, testing::Values (
    FileCase { "ExtensionDropped", [] (auto& d) { return write (d, "pedal.fw.syx", validImage); }, true, "pedal.fw", 0, {}, {} },
    FileCase { "DotNameKept",      [] (auto& d) { return write (d, ".tessarin", validImage); },    true, ".tessarin", 0, {}, {} },
    FileCase { "RelativePath",     [] (auto& d) { write (d, "rel.syx", validImage); return juce::String ("rel.syx"); }, true, "rel", 0, {}, {} },
    FileCase { "NameWithBlanksQuotesAndUmlaut", [] (auto& d) { return write (d, juce::CharPointer_UTF8 ("my \"new\" f\xc3\xbcr.syx"), validImage); },
               true, juce::CharPointer_UTF8 ("my \"new\" f\xc3\xbcr"), 0, {}, {} },
    FileCase { "Missing",          [] (auto& d) { return d.getChildFile ("nothing.syx").getFullPathName(); }, false, {}, 1, "File {path} not found", missingMessage },
    FileCase { "Directory",        [] (auto& d) { return d.getFullPathName(); },                 false, {}, 1, "File {path} not found", missingMessage },
    FileCase { "EmptyPath",        [] (auto&)   { return juce::String(); },                      false, {}, 1, "File  not found", missingMessage },
    FileCase { "QuotedPath",       [] (auto& d) { write (d, "q.syx", validImage); return "\"" + d.getChildFile ("q.syx").getFullPathName() + "\""; },
               false, {}, 1, "File {path} not found", missingMessage },
    FileCase { "EmptyFile",        [] (auto& d) { return write (d, "empty.syx", {}); },           false, {}, 0, {}, {} },
    FileCase { "OneByte",          [] (auto& d) { return write (d, "one.syx", { 0xF0 }); },       false, {}, 1, "File {path} not used", "at byte 0, the message starting here has no closing 0xF7" },
    FileCase { "FirstByteNotF0",   [] (auto& d) { return write (d, "x.syx", { 0x41, 0xF0, 0xF7 }); }, false, {}, 1, "File {path} not used", "at byte 0, found 0x41 where a message must start" },
    FileCase { "TruncatedLast",    [] (auto& d) { return write (d, "t.syx", { 0xF0, 0xF7, 0xF0, 0x01 }); }, false, {}, 1, "File {path} not used", "at byte 2, the message starting here has no closing 0xF7" },
    FileCase { "BytesAfterLastF7", [] (auto& d) { return write (d, "a.syx", { 0xF0, 0xF7, 0x00 }); }, false, {}, 1, "File {path} not used", "at byte 2, found 0x00 where a message must start" },
    FileCase { "HighByteInside",   [] (auto& d) { return write (d, "h.syx", { 0xF0, 0x10, 0x90, 0xF7 }); }, false, {}, 1, "File {path} not used", "at byte 2, found 0x90 inside a message" },
    FileCase { "Fifo",             [] (auto& d) { auto p = d.getChildFile ("pipe.syx").getFullPathName(); ::mkfifo (p.toRawUTF8(), 0600); return p; },
               false, {}, 1, "File {path} not used", "not a regular file" },
    FileCase { "DevZero",          [] (auto&)   { return juce::String ("/dev/zero"); },          false, {}, 1, "File {path} not used", "not a regular file" },
    FileCase { "OverTheCap",       [] (auto& d) { auto f = d.getChildFile ("big.syx"); f.create(); ::truncate (f.getFullPathName().toRawUTF8(), FirmwareFileReader::maximumFileSize + 1); return f.getFullPathName(); },
               false, {}, 1, "File {path} not used", "16777217 bytes long" }),
    CaseName());

// Deleting through a FirmwareClass pointer reaches the derived destructor only if the base's
// destructor is virtual.
TEST (FileFirmwareOwnership, DestroyingThroughTheBaseReleasesTheBlock)
{
    // The leak detector of the framework and the sanitizers watch the block; here it must simply go.
    juce::TemporaryFile file (".syx");
    file.getFile().replaceWithData (validImage.data(), validImage.size());
    std::unique_ptr<FirmwareClass> record = std::make_unique<FileFirmwareClass> (file.getFile().getFullPathName());
    ASSERT_NE (record->data, nullptr);
    // A non-null fileData shows that the loaded block is one the record holds, which must be
    // released with it.
    EXPECT_NE (static_cast<FileFirmwareClass*> (record.get())->fileData, nullptr);
    record.reset();
}
