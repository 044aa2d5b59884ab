// The rules the web page shares with the desktop program, as plain C functions for its script.

#include <rules/ImageRules.h>
#include <rules/Palette.h>
#include <rules/SysexScan.h>
#include <rules/UpdateTexts.h>

#include <emscripten/emscripten.h>

#include <string>

namespace
{
    std::string lastFaultDescription;

    // "#rrggbb" for an opaque ARGB colour.
    std::string cssColour (uint32_t argb)
    {
        static const char* digits = "0123456789abcdef";
        std::string css = "#";

        for (int shift = 20; shift >= 0; shift -= 4)
            css += digits[(argb >> shift) & 15];

        return css;
    }

    std::string jsonString (const char* text)
    {
        std::string out = "\"";

        for (const char* p = text; *p != '\0'; ++p)
        {
            switch (*p)
            {
                case '"':  out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                default:   out += *p; break;
            }
        }

        return out + "\"";
    }
}

extern "C"
{
    // The offset of the image's first fault, or -1 for a sound image; the fault's description
    // is then read with zx_image_fault_description().
    EMSCRIPTEN_KEEPALIVE double zx_image_fault (const uint8_t* data, int length)
    {
        const auto fault = ImageRules::findFault (data, length);
        lastFaultDescription = fault.description;
        return fault.found ? (double) fault.offset : -1.0;
    }

    EMSCRIPTEN_KEEPALIVE const char* zx_image_fault_description()
    {
        return lastFaultDescription.c_str();
    }

    // The length of the message that starts at data, its 0xF0 and 0xF7 included.
    EMSCRIPTEN_KEEPALIVE int zx_message_length (const uint8_t* data, int length)
    {
        return (int) scanSysexMessage (data, data + length);
    }

    EMSCRIPTEN_KEEPALIVE int zx_pause_ms (int count, int fastMode)
    {
        return (int) ImageRules::pauseAfterMessageMs ((uint32_t) count, fastMode != 0);
    }

    // Every text of the window, as one JSON object named as in UpdateTexts.
    EMSCRIPTEN_KEEPALIVE const char* zx_texts()
    {
        static const std::string json = [] {
            using namespace UpdateTexts;
            std::string s = "{";
            const auto add = [&s] (const char* key, const char* value) { s += jsonString (key) + ":" + jsonString (value) + ","; };
#define ZX_TEXT(name) add (#name, name)
            ZX_TEXT (step1); ZX_TEXT (step2); ZX_TEXT (outputLabel); ZX_TEXT (disconnectedItem);
            ZX_TEXT (updateButton); ZX_TEXT (updateTooltip); ZX_TEXT (progressLabel);
            ZX_TEXT (helpButton); ZX_TEXT (helpTooltip); ZX_TEXT (helpWindowTitle); ZX_TEXT (selectOutputFirst);
            ZX_TEXT (updateNeedsOutput); ZX_TEXT (updateWhileRunning);
            ZX_TEXT (uploading); ZX_TEXT (completed); ZX_TEXT (invalidImage); ZX_TEXT (disconnected);
            ZX_TEXT (outputLostTitle); ZX_TEXT (outputLostMessage); ZX_TEXT (help);
#undef ZX_TEXT
            // The page shows the built-in image only.
            add ("builtInTitle", title (builtInProduct, builtInVersion, builtInRevision).c_str());
            add ("builtInDescription", description (builtInProduct, builtInVersion, builtInRevision).c_str());
            s.back() = '}';
            return s;
        }();

        return json.c_str();
    }

    // The palette, as one JSON object of CSS colours named as in Palette.
    EMSCRIPTEN_KEEPALIVE const char* zx_palette()
    {
        static const std::string json = [] {
            using namespace Palette;
            std::string s = "{";
#define ZX_COLOUR(name) s += jsonString (#name) + ":" + jsonString (cssColour (name).c_str()) + ","
            ZX_COLOUR (background); ZX_COLOUR (connected); ZX_COLOUR (disconnected); ZX_COLOUR (text);
            ZX_COLOUR (widget); ZX_COLOUR (outline); ZX_COLOUR (progressFill);
#undef ZX_COLOUR
            s.back() = '}';
            return s;
        }();

        return json.c_str();
    }
}
