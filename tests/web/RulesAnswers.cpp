// Prints what the shared image and pause rules answer for each image file named on the command
// line, one line each: the name, the first fault's offset (-1 for none) and description, the
// number of messages the scan finds and the sum of the pauses between them (the shortest span an
// upload may take) in normal and in fast mode. The web build prints the same through
// rules-answers.js; the two must agree byte for byte.

#include <rules/ImageRules.h>
#include <rules/SysexScan.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        std::ifstream file (argv[i], std::ios::binary);

        if (! file)
        {
            std::fprintf (stderr, "cannot read %s\n", argv[i]);
            return 2;
        }

        const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        const auto fault = ImageRules::findFault (bytes.data(), (int64_t) bytes.size());

        long messages = 0, normalMs = 0, fastMs = 0;
        const auto* end = bytes.data() + bytes.size();

        for (const auto* cursor = bytes.data(); cursor < end; ++messages)
        {
            const auto count = scanSysexMessage (cursor, end);

            if (cursor < end)
            {
                normalMs += (long) ImageRules::pauseAfterMessageMs (count, false);
                fastMs += (long) ImageRules::pauseAfterMessageMs (count, true);
            }
        }

        const std::string name (argv[i]);
        std::printf ("%s\t%lld\t%s\t%ld\t%ld\t%ld\n", name.substr (name.find_last_of ('/') + 1).c_str(),
                     fault.found ? (long long) fault.offset : -1LL, fault.description.c_str(), messages, normalMs, fastMs);
    }

    return 0;
}
