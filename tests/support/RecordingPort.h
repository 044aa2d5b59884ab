#pragma once

#include <interface/OutputPort.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <mutex>
#include <vector>

// A port that records every message handed to send(), with steady-clock time stamps (to the
// nanosecond on Linux) at the start and the end of each send, and the selector component an
// upload disables. A send can be made to take a given time, and the connection state is
// whatever the test sets; like the MIDI port, a send while not connected delivers nothing and
// returns false. The device is listed by the system while connected and listed; close() closes
// the connection as the MIDI port does.
class RecordingPort final : public juce::Component,
                            public OutputPort
{
public:
    using Clock = std::chrono::steady_clock;

    struct Sent
    {
        std::vector<juce::uint8> bytes;
        Clock::time_point started, finished;
        bool interfaceWasEnabled = true;
    };

    std::atomic<bool> connected { true };
    std::atomic<bool> listed { true };
    std::atomic<int> disconnects { 0 };
    std::atomic<int> sendDurationMs { 0 };

    // Runs on the sending thread at the start of each send, before it is recorded.
    std::function<void()> onSend;

    bool send (const juce::uint8* data, int length) override
    {
        // First of all, so that the time is as close to the sender's own stamp as it can be.
        const auto started = Clock::now();

        if (onSend)
            onSend();

        if (! connected)
            return false;

        Sent s;
        s.started = started;
        s.bytes.assign (data, data + length);
        s.interfaceWasEnabled = isEnabled();

        if (const auto ms = sendDurationMs.load(); ms > 0)
            std::this_thread::sleep_until (s.started + std::chrono::milliseconds (ms));

        s.finished = Clock::now();

        const std::lock_guard<std::mutex> lock (mutex);
        sent.push_back (std::move (s));
        return true;
    }

    bool isOpen() const override          { return connected; }
    bool deviceIsListed() override        { return connected && listed; }

    void close() override
    {
        connected = false;
        ++disconnects;
    }

    std::vector<Sent> getSent() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return sent;
    }

    size_t numSent() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return sent.size();
    }

private:
    mutable std::mutex mutex;
    std::vector<Sent> sent;
};
