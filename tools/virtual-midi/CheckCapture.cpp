// check-capture: the oracle of the end-to-end tests and of the demo.
// Verifies that what reached a device is an image's messages byte for byte, in order, none
// missing, duplicated or split, and that each message was followed by its full pause.
//
//   check-capture --capture FILE --image PATH [--mode normal|fast] [--device NAME]
//                 [--pedal] [--prefix] [--raw] [--read-back] [--no-timing]
//
// --pedal      also decode the pedal's 7-bit blocks (the built-in image's form)
// --prefix     accept a capture that is a whole-message prefix of the image (an upload stopped early)
// --raw        FILE holds the raw bytes that came out of a device, with no message boundaries
// --read-back  the capture's times were taken by a program that read the messages back from a
//              device, not by the sender's driver as it was handed each message
// Exit code 0 and a line starting "PASS", or non-zero and a line starting "FAIL".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Bytes = std::vector<uint8_t>;

    struct Sent
    {
        long long startNs = 0, endNs = 0;
        std::string device;
        Bytes bytes;
    };

    [[noreturn]] void fail (const std::string& why)
    {
        std::printf ("FAIL: %s\n", why.c_str());
        std::exit (1);
    }

    Bytes readFile (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary);

        if (! in)
            fail ("cannot read " + path);

        return Bytes (std::istreambuf_iterator<char> (in), {});
    }

    std::vector<Bytes> splitMessages (const Bytes& image)
    {
        std::vector<Bytes> messages;
        Bytes current;

        for (auto b : image)
        {
            if (b == 0xF0 && ! current.empty())
                fail ("the image itself is not whole messages");

            current.push_back (b);

            if (b == 0xF7)
            {
                messages.push_back (current);
                current.clear();
            }
        }

        if (! current.empty())
            fail ("the image ends inside a message");

        return messages;
    }

    std::vector<Sent> readCapture (const std::string& path, const std::string& device)
    {
        std::ifstream in (path);

        if (! in)
            fail ("cannot read capture " + path);

        std::vector<Sent> sent;
        std::string line;
        int lineNumber = 0;

        while (std::getline (in, line))
        {
            ++lineNumber;
            std::vector<std::string> fields;
            std::stringstream ss (line);
            std::string field;

            while (std::getline (ss, field, '\t'))
                fields.push_back (field);

            if (fields.size() != 5)
                fail ("capture line " + std::to_string (lineNumber) + " is malformed");

            Sent s;
            s.startNs = std::atoll (fields[0].c_str());
            s.endNs = std::atoll (fields[1].c_str());
            s.device = fields[2];
            const auto length = (size_t) std::atoll (fields[3].c_str());

            if (fields[4].size() != 2 * length)
                fail ("capture line " + std::to_string (lineNumber) + " has a wrong length");

            for (size_t i = 0; i < length; ++i)
                s.bytes.push_back ((uint8_t) std::strtoul (fields[4].substr (2 * i, 2).c_str(), nullptr, 16));

            if (device.empty() || s.device == device)
                sent.push_back (std::move (s));
        }

        return sent;
    }

    // The pedal's view of the built-in image: start message, blocks 0..count-1, end message.
    void playThePedal (const std::vector<Sent>& sent)
    {
        auto header = [] (const Bytes& m, uint8_t kind, uint8_t flag)
        {
            return m.size() >= 9 && m[0] == 0xF0 && m[4] == 0x00 && m[5] == 0x7B && m[6] == kind && m[7] == flag;
        };

        if (sent.size() < 2 || ! header (sent.front().bytes, 0x51, 0x01) || sent.front().bytes.size() != 9)
            fail ("the pedal saw no start message");

        if (! header (sent.back().bytes, 0x52, 0x01) || sent.back().bytes.size() != 9)
            fail ("the pedal saw no end message");

        const auto blocks = sent.size() - 2;

        for (size_t i = 0; i < blocks; ++i)
        {
            const auto& m = sent[i + 1].bytes;

            if (m.size() != 160 || ! header (m, 0x52, 0x00))
                fail ("block message " + std::to_string (i) + " has the wrong form");

            Bytes payload;

            for (size_t g = 8; g < 159; g += 8)
                for (size_t k = 1; k < 8 && g + k < 159; ++k)
                    payload.push_back ((uint8_t) (m[g + k] | (((m[g] >> (7 - k)) & 1) << 7)));

            const auto number = (payload[0] << 8) | payload[1];
            const auto count = (payload[2] << 8) | payload[3];

            if (number != (int) i || count != (int) blocks)
                fail ("the pedal expected block " + std::to_string (i) + " of " + std::to_string (blocks)
                      + ", got " + std::to_string (number) + " of " + std::to_string (count));
        }
    }
}

int main (int argc, char** argv)
{
    std::string capturePath, imagePath, mode = "normal", device;
    bool pedal = false, prefix = false, raw = false, readBack = false, timing = true;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        auto value = [&] { if (i + 1 >= argc) fail ("missing value for " + arg); return std::string (argv[++i]); };

        if (arg == "--capture")        capturePath = value();
        else if (arg == "--image")     imagePath = value();
        else if (arg == "--mode")      mode = value();
        else if (arg == "--device")    device = value();
        else if (arg == "--pedal")     pedal = true;
        else if (arg == "--prefix")    prefix = true;
        else if (arg == "--raw")       raw = true;
        else if (arg == "--read-back") readBack = true;
        else if (arg == "--no-timing") timing = false;
        else fail ("unknown option " + arg);
    }

    if (capturePath.empty() || imagePath.empty() || (mode != "normal" && mode != "fast"))
        fail ("usage: check-capture --capture FILE --image PATH [--mode normal|fast] [--device NAME] [--pedal] [--prefix] [--raw] [--read-back] [--no-timing]");

    const auto image = readFile (imagePath);
    const auto expected = splitMessages (image);

    std::vector<Sent> sent;

    if (raw)
    {
        // Raw bytes carry no boundaries and no times: split them as the pedal's parser would.
        Sent current;

        for (auto b : readFile (capturePath))
        {
            current.bytes.push_back (b);

            if (b == 0xF7)
            {
                sent.push_back (current);
                current.bytes.clear();
            }
        }

        if (! current.bytes.empty())
            sent.push_back (current);

        timing = false;
    }
    else
    {
        sent = readCapture (capturePath, device);
    }

    for (size_t i = 0; i < sent.size(); ++i)
    {
        if (i >= expected.size())
            fail ("message " + std::to_string (i + 1) + " is one more than the image's " + std::to_string (expected.size()));

        if (sent[i].bytes != expected[i])
        {
            const auto& got = sent[i].bytes;
            const bool split = got.empty() || got.front() != 0xF0 || got.back() != 0xF7;
            fail ("message " + std::to_string (i + 1) + (split ? " arrived split or incomplete" : " differs from the image")
                  + " (" + std::to_string (got.size()) + " bytes, image has " + std::to_string (expected[i].size()) + ")");
        }
    }

    if (sent.size() < expected.size() && ! prefix)
        fail ("only " + std::to_string (sent.size()) + " of " + std::to_string (expected.size()) + " messages arrived");

    if (pedal && sent.size() == expected.size())
        playThePedal (sent);

    const bool fast = mode == "fast";
    auto limitMs = [fast] (const Bytes& m) { return fast ? 15LL : (long long) (m.size() / 3 + 10); };
    long long minimumMs = 0;

    for (const auto& m : expected)
        minimumMs += limitMs (m);

    double totalMs = 0, largestLatenessMs = 0;
    size_t lateStarts = 0, lateStartsAllowed = 0;

    if (timing && ! sent.empty())
    {
        // Whose times the capture holds decides what is allowed.
        //
        // The sender's own (the default): the stand-in stamps each message as the driver is
        // handed it, on the clock the upload paces by, and the upload never ends a pause early
        // by that clock: no pause is allowed to be short, not by part of a millisecond. But a
        // sending thread preempted between its own stamp and the driver's starts that send late,
        // and the gap after it looks short by the delay although the pause was whole. So every
        // stretch from a message i to a later message j must span the limits of the messages in
        // between, less one late start of message i of at most lateStartAllowanceMs. Such late
        // starts are rare, so a capture that needs many of them has pauses that are a little
        // short again and again, even when no stretch of them is short by a whole late start.
        // (The web page's captures are judged so too: the browser's hop to its MIDI process
        // delays every message a little, and the page's pauses are 10 ms longer to cover it.)
        //
        // A reading program's (--read-back): it stamps a message as its read returns and wakes up
        // late by a different amount at any message, so every message may have been read late,
        // by up to the same allowance, and their number is not judged.
        //
        // With slack[j] = start[j] - (sum over k < j of limit[k]), the stretch from i to j is whole
        // when slack[j] >= slack[i] - allowance: one pass keeps the largest earlier slack. And
        // message i must have started late by at least slack[i] - min over j > i of slack[j].
        constexpr double lateStartAllowanceMs = 10.0;
        constexpr double lateStartNoticedMs = 0.1;    // well above the jitter (microseconds) of a sender's path to its driver
        std::vector<double> slackMs (sent.size());
        double owedMs = 0;

        auto describe = [&] (size_t i, size_t j)
        {
            const auto spanMs = (double) (sent[j].startNs - sent[i].startNs) / 1.0e6;
            long long limitsMs = 0;

            for (size_t k = i; k < j; ++k)
                limitsMs += limitMs (sent[k].bytes);

            return j == i + 1 ? "the pause after message " + std::to_string (i + 1) + " was " + std::to_string (spanMs)
                                    + " ms, its limit is " + std::to_string (limitsMs) + " ms"
                              : "the pauses after messages " + std::to_string (i + 1) + " to " + std::to_string (j)
                                    + " took " + std::to_string (spanMs) + " ms, their limits add up to "
                                    + std::to_string (limitsMs) + " ms";
        };

        size_t bestIndex = 0;

        for (size_t j = 0; j < sent.size(); ++j)
        {
            slackMs[j] = (double) (sent[j].startNs - sent[0].startNs) / 1.0e6 - owedMs;

            if (slackMs[j] < slackMs[bestIndex] - lateStartAllowanceMs)
                fail (describe (bestIndex, j));

            largestLatenessMs = std::max (largestLatenessMs, slackMs[bestIndex] - slackMs[j]);

            if (slackMs[j] > slackMs[bestIndex])
                bestIndex = j;

            owedMs += (double) limitMs (sent[j].bytes);
        }

        if (! readBack)
        {
            lateStartsAllowed = std::max<size_t> (1, (sent.size() - 1) / 20);
            size_t firstLate = sent.size(), itsLowest = 0;

            for (size_t i = sent.size() - 1, lowest = i; i-- > 0;)
            {
                if (slackMs[i] - slackMs[lowest] > lateStartNoticedMs)
                {
                    ++lateStarts;
                    firstLate = i;
                    itsLowest = lowest;
                }

                if (slackMs[i] < slackMs[lowest])
                    lowest = i;
            }

            if (lateStarts > lateStartsAllowed)
                fail ("pauses short again and again: " + std::to_string (lateStarts) + " messages would have had to start late, at most "
                      + std::to_string (lateStartsAllowed) + " may; the first: " + describe (firstLate, itsLowest));
        }

        totalMs = (double) (sent.back().endNs - sent.front().startNs) / 1.0e6;
    }

    std::printf ("PASS: %zu of %zu messages (%zu bytes) whole and in order%s%s; ",
                 sent.size(), expected.size(), image.size(),
                 sent.size() < expected.size() ? " (a whole-message prefix)" : "",
                 pedal && sent.size() == expected.size() ? ", the pedal decoded every block" : "");

    if (timing && readBack)
        std::printf ("%s mode, took %.0f ms against a mandated minimum of %lld ms (read back; largest late reading allowed: %.1f ms)\n",
                     mode.c_str(), totalMs, minimumMs, largestLatenessMs);
    else if (timing)
        std::printf ("%s mode, took %.0f ms against a mandated minimum of %lld ms (largest late start allowed: %.1f ms; %zu late starts, at most %zu may)\n",
                     mode.c_str(), totalMs, minimumMs, largestLatenessMs, lateStarts, lateStartsAllowed);
    else
        std::printf ("timing not checked\n");

    return 0;
}
