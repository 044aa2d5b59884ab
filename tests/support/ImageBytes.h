#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Small helpers to build and read SysEx images in tests.
namespace ImageBytes
{
    using Bytes = std::vector<juce::uint8>;

    inline Bytes message (std::initializer_list<juce::uint8> body)
    {
        Bytes m { 0xF0 };
        m.insert (m.end(), body);
        m.push_back (0xF7);
        return m;
    }

    inline Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes all;
        for (const auto& p : parts)
            all.insert (all.end(), p.begin(), p.end());
        return all;
    }

    // The messages of an image, split at each 0xF7.
    inline std::vector<Bytes> split (const juce::uint8* data, size_t length)
    {
        std::vector<Bytes> messages;
        Bytes current;

        for (size_t i = 0; i < length; ++i)
        {
            current.push_back (data[i]);

            if (data[i] == 0xF7)
                messages.push_back (std::exchange (current, {}));
        }

        return messages;
    }

    inline juce::File writeTemp (const juce::File& dir, const juce::String& name, const Bytes& bytes)
    {
        auto f = dir.getChildFile (name);

        // replaceWithData deletes the file when there is nothing to write.
        if (bytes.empty())
            f.replaceWithText ({});
        else
            f.replaceWithData (bytes.data(), bytes.size());

        return f;
    }
}
