#include <support/CaseName.h>
#include <support/ImageBytes.h>

#include <gtest/gtest.h>

using ImageBytes::Bytes;

// The capture checker is the oracle of the end-to-end tests: it must catch every kind of fault.
namespace
{
    struct Line
    {
        long long startNs;
        Bytes bytes;
    };

    std::vector<Line> goodCapture (const std::vector<Bytes>& messages)
    {
        std::vector<Line> lines;
        long long t = 1000000000;

        for (const auto& m : messages)
        {
            lines.push_back ({ t, m });
            t += (long long) (m.size() / 3 + 10 + 1) * 1000000;   // one millisecond more than the pause
        }

        return lines;
    }

    juce::String format (const std::vector<Line>& lines)
    {
        juce::String text;

        for (const auto& l : lines)
            text << juce::String (l.startNs) << "\t" << juce::String (l.startNs + 1000) << "\tPedal\t"
                 << juce::String ((int) l.bytes.size()) << "\t"
                 << juce::String::toHexString (l.bytes.data(), (int) l.bytes.size(), 0).toUpperCase() << "\n";

        return text;
    }

    struct Verdict
    {
        int exitCode;
        juce::String output;
    };

    Verdict check (const juce::File& capture, juce::StringArray extra = {})
    {
        juce::StringArray args { ZENTRIX_CHECK_CAPTURE, "--capture", capture.getFullPathName(), "--image", ZENTRIX_BUILTIN_IMAGE, "--pedal" };
        args.addArray (extra);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (args));
        const auto output = process.readAllProcessOutput();
        // The output ends before the process does: wait for it, or the exit code is not known yet.
        EXPECT_TRUE (process.waitForProcessToFinish (30000));
        return { (int) process.getExitCode(), output };
    }

    std::vector<Bytes> builtInMessages()
    {
        juce::MemoryBlock image;
        juce::File (ZENTRIX_BUILTIN_IMAGE).loadFileAsData (image);
        return ImageBytes::split (static_cast<const juce::uint8*> (image.getData()), image.getSize());
    }
}

struct Doctoring
{
    const char* name;
    std::function<void (std::vector<Line>&)> apply;
    bool passes;
    const char* reason;      // part of the verdict
    std::vector<const char*> options;
};

class CaptureChecker : public testing::TestWithParam<Doctoring> {};

TEST_P (CaptureChecker, JudgesTheCapture)
{
    auto lines = goodCapture (builtInMessages());
    GetParam().apply (lines);

    juce::TemporaryFile capture (".capture");
    const auto text = format (lines);
    capture.getFile().replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());

    juce::StringArray options;
    for (auto* o : GetParam().options)
        options.add (o);

    const auto verdict = check (capture.getFile(), options);
    EXPECT_EQ (verdict.exitCode == 0, GetParam().passes) << verdict.output;
    EXPECT_TRUE (verdict.output.startsWith (GetParam().passes ? "PASS" : "FAIL")) << verdict.output;
    EXPECT_TRUE (verdict.output.contains (GetParam().reason)) << verdict.output;
}

INSTANTIATE_TEST_SUITE_P (Captures, CaptureChecker, testing::Values (
    Doctoring { "Whole",      [] (auto&) {},                                                  true,  "1031 of 1031 messages", { "--mode", "normal" } },
    Doctoring { "Missing",    [] (auto& l) { l.erase (l.begin() + 500); },                   false, "message 501 differs", { "--mode", "normal" } },
    Doctoring { "Duplicated", [] (auto& l) { l.insert (l.begin() + 10, l[9]); l.pop_back(); }, false, "message 11 differs", { "--mode", "normal" } },
    Doctoring { "Split",      [] (auto& l) { Line tail { l[20].startNs + 1, Bytes (l[20].bytes.begin() + 80, l[20].bytes.end()) };
                                             l[20].bytes.resize (80); l.insert (l.begin() + 21, tail); },
                                                                                              false, "message 21 arrived split", { "--mode", "normal" } },
    Doctoring { "Reordered",  [] (auto& l) { std::swap (l[30].bytes, l[31].bytes); },         false, "message 31 differs", { "--mode", "normal" } },
    Doctoring { "Changed",    [] (auto& l) { l[40].bytes[50] ^= 0x01; },                      false, "message 41 differs", { "--mode", "normal" } },
    Doctoring { "ShortPause", [] (auto& l) { for (size_t i = 50; i < l.size(); ++i) l[i].startNs -= 13000000; },
                                                                                              false, "the pause after message 50 was 51", { "--mode", "normal" } },
    // A send that started late shortens the gap after it, not the pause its time stamp began.
    Doctoring { "LateStart",  [] (auto& l) { l[50].startNs += 9000000; },                     true,  "late start allowed: 7.0", { "--mode", "normal" } },
    Doctoring { "ShortAgainAndAgain", [] (auto& l) { for (size_t i = 1; i < l.size(); ++i) l[i].startNs -= (long long) i * 3000000; },
                                                                                              false, "the pauses after messages 1 to 11", { "--mode", "normal" } },
    Doctoring { "Truncated",  [] (auto& l) { l.resize (100); },                               false, "only 100 of 1031", { "--mode", "normal" } },
    Doctoring { "Prefix",     [] (auto& l) { l.resize (100); },                               true,  "a whole-message prefix", { "--mode", "normal", "--prefix" } },
    Doctoring { "OneTooMany", [] (auto& l) { l.push_back (l.back()); },                       false, "one more than", { "--mode", "normal" } },
    Doctoring { "FastIsLooser", [] (auto& l) { for (size_t i = 0; i < l.size(); ++i) l[i].startNs = 1000000000LL + (long long) i * 15000000; },
                                                                                              true,  "fast mode", { "--mode", "fast" } },
    Doctoring { "FastTooFast", [] (auto& l) { for (size_t i = 0; i < l.size(); ++i) l[i].startNs = 1000000000LL + (long long) i * 13000000; },
                                                                                              false, "the pauses after messages 1 to 11", { "--mode", "fast" } }),
    CaseName());

TEST (CaptureCheckerRaw, ReadsTheRawBytesOfADevice)
{
    juce::TemporaryFile raw (".raw");
    raw.getFile().replaceWithData (nullptr, 0);
    juce::FileOutputStream out (raw.getFile());
    for (const auto& m : builtInMessages())
        out.write (m.data(), m.size());
    out.flush();

    const auto verdict = check (raw.getFile(), { "--raw" });
    EXPECT_EQ (verdict.exitCode, 0) << verdict.output;
    EXPECT_TRUE (verdict.output.contains ("the pedal decoded every block")) << verdict.output;
}
