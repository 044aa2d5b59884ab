/*
 * Each construction rewrites every variable the virtual MIDI library reads and points the capture
 * at a fresh temporary file, so no setting from an earlier test carries over; delivered() parses
 * what the library wrote to that file.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <vector>

// Configures the ALSA stand-in (preloaded by CTest) for the next device listing, and reads what
// it captured. Each listing opens a new sequencer client, which reads the environment afresh.
struct VirtualMidiSetup
{
    juce::TemporaryFile capture { ".capture" };

    struct Config
    {
        const char* outputs = "";
        const char* refuse = "";
        const char* bytesPerSecond = "";
        const char* inputs = "";
        const char* inputBytes = "";
        const char* unplugAfterBytes = "";
        const char* laterOutputs = nullptr;   // null: the outputs never change
        const char* replugAs = "";            // an unplug is a re-plug, as this device
    };

    // setenv with overwrite set to 1 replaces any earlier value, and fields left at their defaults
    // are written as empty strings rather than skipped.
    explicit VirtualMidiSetup (const Config& c)
    {
        setenv ("ZENTRIX_VMIDI_OUTPUTS", c.outputs, 1);
        setenv ("ZENTRIX_VMIDI_REFUSE", c.refuse, 1);
        setenv ("ZENTRIX_VMIDI_BYTES_PER_SECOND", c.bytesPerSecond, 1);
        setenv ("ZENTRIX_VMIDI_INPUTS", c.inputs, 1);
        setenv ("ZENTRIX_VMIDI_INPUT_BYTES", c.inputBytes, 1);
        setenv ("ZENTRIX_VMIDI_UNPLUG_AFTER_BYTES", c.unplugAfterBytes, 1);
        setenv ("ZENTRIX_VMIDI_REPLUG_AS", c.replugAs, 1);
        setenv ("ZENTRIX_VMIDI_CAPTURE", capture.getFile().getFullPathName().toRawUTF8(), 1);

        // Unsetting the variable, rather than emptying it, stands for the null that means the
        // outputs never change.
        if (c.laterOutputs != nullptr)
            setenv ("ZENTRIX_VMIDI_LATER_OUTPUTS", c.laterOutputs, 1);
        else
            unsetenv ("ZENTRIX_VMIDI_LATER_OUTPUTS");
    }

    // True only when LD_PRELOAD is set and names the library.
    static bool isPreloaded()
    {
        const auto* preload = std::getenv ("LD_PRELOAD");
        return preload != nullptr && juce::String (preload).contains ("zentrix-virtual-midi");
    }

    struct Delivered
    {
        juce::String device;
        std::vector<juce::uint8> bytes;
    };

    // Each non-blank line is split on tabs: the third field is the device name and the fifth holds
    // the bytes as hex, two digits per byte, with a trailing odd digit ignored.
    std::vector<Delivered> delivered() const
    {
        std::vector<Delivered> out;
        juce::StringArray lines;
        lines.addLines (capture.getFile().loadFileAsString());

        for (const auto& line : lines)
        {
            if (line.isEmpty())
                continue;

            const auto fields = juce::StringArray::fromTokens (line, "\t", {});
            Delivered d { fields[2], {} };
            const auto hex = fields[4];

            for (int i = 0; i + 1 < hex.length(); i += 2)
                d.bytes.push_back ((juce::uint8) hex.substring (i, i + 2).getHexValue32());

            out.push_back (std::move (d));
        }

        return out;
    }
};
