#include <support/CaseName.h>
#include <support/ImageBytes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

    // Sets each message's start so that the gap after message i (0, 1, ...) is gapMs (i, its limit).
    void space (std::vector<Line>& lines, bool fast, std::function<double (size_t, double)> gapMs)
    {
        double t = 1.0e9;

        for (size_t i = 0; i < lines.size(); ++i)
        {
            lines[i].startNs = (long long) std::llround (t);
            t += 1.0e6 * gapMs (i, fast ? 15.0 : (double) (lines[i].bytes.size() / 3 + 10));
        }
    }

    // Whole fast-mode pauses, each message seen 0 to 4 ms late, a different amount at each.
    void readLate (std::vector<Line>& lines)
    {
        space (lines, true, [] (size_t, double limit) { return limit; });

        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].startNs += (long long) ((i * 7) % 11) * 400000;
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
    Doctoring { "LateStart",  [] (auto& l) { l[50].startNs += 9000000; },                     true,  "late start allowed: 8.0", { "--mode", "normal" } },
    Doctoring { "ShortAgainAndAgain", [] (auto& l) { for (size_t i = 1; i < l.size(); ++i) l[i].startNs -= (long long) i * 3000000; },
                                                                                              false, "the pauses after messages 1 to 6", { "--mode", "normal" } },
    Doctoring { "Truncated",  [] (auto& l) { l.resize (100); },                               false, "only 100 of 1031", { "--mode", "normal" } },
    Doctoring { "Prefix",     [] (auto& l) { l.resize (100); },                               true,  "a whole-message prefix", { "--mode", "normal", "--prefix" } },
    Doctoring { "OneTooMany", [] (auto& l) { l.push_back (l.back()); },                       false, "one more than", { "--mode", "normal" } },
    // Exactly the rule's 15 ms, not a nanosecond more: whole.
    Doctoring { "FastIsLooser", [] (auto& l) { for (size_t i = 0; i < l.size(); ++i) l[i].startNs = 1000000000LL + (long long) i * 15000000; },
                                                                                              true,  "fast mode", { "--mode", "fast" } },
    Doctoring { "FastTooFast", [] (auto& l) { for (size_t i = 0; i < l.size(); ++i) l[i].startNs = 1000000000LL + (long long) i * 13000000; },
                                                                                              false, "the pauses after messages 1 to 6", { "--mode", "fast" } },
    // The sender's own times: a pause is never allowed to be short, not by part of a millisecond.
    Doctoring { "FastEveryGapFourteenAndAHalf", [] (auto& l) { space (l, true, [] (size_t, double) { return 14.5; }); },
                                                                                              false, "the pauses after messages 1 to 21", { "--mode", "fast" } },
    // The fraction of a millisecond a whole-millisecond counter drops, at every other pause: on
    // average the pauses are long enough, and no stretch is short by a whole late start.
    Doctoring { "ShortByAFractionAgainAndAgain", [] (auto& l) { space (l, true, [] (size_t i, double) { return i % 2 == 0 ? 14.4 : 15.7; }); },
                                                                                              false, "515 messages would have had to start late", { "--mode", "fast" } },
    Doctoring { "ShortALittleInAFewMessages", [] (auto& l) { l.resize (30); space (l, false, [] (size_t, double limit) { return limit - 0.2; }); },
                                                                                              false, "29 messages would have had to start late, at most 1 may", { "--mode", "normal", "--prefix" } },
    // Times a reading program took as it read each message back: it may wake up late at any message.
    Doctoring { "ReadBackLateAtAnyMessage", [] (auto& l) { readLate (l); },                   true,  "largest late reading allowed: 4.0", { "--mode", "fast", "--read-back" } },
    Doctoring { "SenderLateAtAnyMessage", [] (auto& l) { readLate (l); },                     false, "messages would have had to start late", { "--mode", "fast" } },
    Doctoring { "ReadBackFastEveryGapFourteenAndAHalf", [] (auto& l) { space (l, true, [] (size_t, double) { return 14.5; }); },
                                                                                              false, "the pauses after messages 1 to 21", { "--mode", "fast", "--read-back" } }),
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
