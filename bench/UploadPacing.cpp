// upload-pacing: runs the real upload thread over the built-in image against a recording device
// and prints one summary line per mode: fast mode, then fast mode again with a message thread
// that is busy 3 ms, 30 times a second (as a window that paints, or a timer's work, keeps it);
// normal mode (about 65 s) with --normal. Each line gives the span over the mandated minimum (the
// sum of the pauses) and the shortest gap from one send's start to the next against its limit.
// Each mode runs in a process of its own, with the framework's real (blocking) message loop, so
// the CPU figure is the program's and not a polling test harness's.

#include <firmware/BuiltInFirmwareClass.h>
#include <protocol/BasicSysexProtocolClass.h>
#include <rules/ImageRules.h>
#include <support/RecordingPort.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace
{
    double cpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6
             + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    }

    // Keeps the message thread busy for a while, again and again.
    struct BusyMessageThread final : juce::Timer
    {
        BusyMessageThread()  { startTimerHz (30); }

        void timerCallback() override
        {
            const auto until = juce::Time::getMillisecondCounterHiRes() + 3.0;

            while (juce::Time::getMillisecondCounterHiRes() < until) {}
        }
    };

    void runMode (bool fast, bool busy)
    {
        RecordingPort device;
        BuiltInFirmwareClass image;
        image.fastMode = fast ? 1 : 0;
        BasicSysexProtocolClass protocol (&device, &image, &device);
        std::unique_ptr<BusyMessageThread> busyness;

        if (busy)
            busyness = std::make_unique<BusyMessageThread>();

        // Ends the message loop once the upload thread has finished.
        struct EndWatcher final : juce::Timer
        {
            explicit EndWatcher (juce::Thread& t) : thread (t)  { startTimer (100); }
            void timerCallback() override
            {
                if (! thread.isThreadRunning())
                    juce::MessageManager::getInstance()->stopDispatchLoop();
            }
            juce::Thread& thread;
        } watcher (protocol);

        const auto cpuBefore = cpuSeconds();
        const auto started = std::chrono::steady_clock::now();
        protocol.startUpdate();
        juce::MessageManager::getInstance()->runDispatchLoop();

        const auto wallMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
        const auto cpuPercent = 100.0 * (cpuSeconds() - cpuBefore) / (wallMs / 1000.0);

        const auto sent = device.getSent();
        std::vector<double> overshoot;
        int belowTheRule = 0;
        double mandatedMs = 0, shortestGapMs = 0, itsLimitMs = 0;

        for (size_t i = 0; i < sent.size(); ++i)
        {
            const auto limit = (double) ImageRules::pauseAfterMessageMs ((juce::uint32) sent[i].bytes.size(), fast);
            mandatedMs += limit;

            if (i + 1 < sent.size())
            {
                // The sender's side: from one send's start to the next, as the device saw them.
                const auto gap = std::chrono::duration<double, std::milli> (sent[i + 1].started - sent[i].started).count();
                overshoot.push_back (gap - limit);

                if (gap < limit)
                    ++belowTheRule;

                // The shortest gap against its own limit (normal mode's limits differ by length).
                if (overshoot.size() == 1 || gap - limit < shortestGapMs - itsLimitMs)
                {
                    shortestGapMs = gap;
                    itsLimitMs = limit;
                }
            }
        }

        std::sort (overshoot.begin(), overshoot.end());
        double mean = 0;
        for (auto o : overshoot)
            mean += o;
        mean /= (double) overshoot.size();

        std::printf ("%-11s messages %zu  total %.0f ms  mandated %.0f ms  ratio %.3f  shortest gap %.3f ms (limit %.0f ms)  below the rule %d  overshoot/message mean %.3f p99 %.3f max %.2f ms  cpu %.2f %%\n",
                     busy ? "fast, busy" : fast ? "fast" : "normal", sent.size(), wallMs, mandatedMs, wallMs / mandatedMs,
                     shortestGapMs, itsLimitMs, belowTheRule, mean, overshoot[(size_t) ((double) overshoot.size() * 0.99)], overshoot.back(), cpuPercent);
    }
}

int main (int argc, char** argv)
{
    const bool normalToo = argc > 1 && std::strcmp (argv[1], "--normal") == 0;

    struct Mode { bool fast, busy; };

    for (const auto mode : { Mode { true, false }, Mode { true, true }, Mode { false, false } })
    {
        if (! mode.fast && ! normalToo)
            break;

        std::fflush (stdout);

        if (const auto child = fork(); child == 0)
        {
            {
                juce::ScopedJuceInitialiser_GUI gui;
                runMode (mode.fast, mode.busy);
            }

            std::fflush (stdout);
            std::exit (0);
        }
        else
        {
            int status = 0;
            waitpid (child, &status, 0);

            if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
                return 1;
        }
    }

    return 0;
}
