#pragma once

#include <string>

// What the program says to the user in its window, in plain C++ so that the desktop program and
// the web page say it in the same words.
namespace UpdateTexts
{
    // The built-in image: the pedal it is for, and its name, version and revision.
    constexpr const char* builtInProduct   = "Vantorel";
    constexpr const char* builtInName      = "Tessarin";
    constexpr const char* builtInVersion   = "1.3.02";
    constexpr int builtInRevision          = 376;

    // " - R" and the revision, or nothing for revision 0.
    inline std::string revisionSuffix (int revision)
    {
        return revision != 0 ? " - R" + std::to_string (revision) : std::string();
    }

    // The main window's title, and the description line at the top of its panel, for an image.
    inline std::string title (const std::string& product, const std::string& version, int revision)
    {
        return product + " version " + version + revisionSuffix (revision);
    }

    inline std::string description (const std::string& product, const std::string& version, int revision)
    {
        return "This software updater will update your " + product + " firmware to version " + version
                 + revisionSuffix (revision);
    }

    constexpr const char* step1             = "STEP1";
    constexpr const char* step2             = "STEP2";
    constexpr const char* outputLabel       = "Select an output device:";
    constexpr const char* disconnectedItem  = "(Disconnected)";
    constexpr const char* updateButton      = "update";
    constexpr const char* updateTooltip     = "click here to update the product";
    constexpr const char* progressLabel     = "Update progress:";
    constexpr const char* helpButton        = "Help";
    constexpr const char* helpTooltip       = "click here to get help";
    constexpr const char* helpWindowTitle   = "Firmware Update Help";
    constexpr const char* selectOutputFirst = "Please select an output device:";

    // Why the update button is unavailable, for a screen reader, which cannot see its colour.
    constexpr const char* updateNeedsOutput  = "The update button is available once an output device is selected in STEP1.";
    constexpr const char* updateWhileRunning = "The update button is unavailable while an update runs.";

    // The upload's status, shown after progressLabel and a blank.
    constexpr const char* uploading         = "Uploading firmware";
    constexpr const char* completed         = "Update completed";
    constexpr const char* invalidImage      = "Update failed: invalid firmware image";
    constexpr const char* disconnected      = "Update failed: the output device was disconnected";

    // The box after a run that ended because the device went away, and what to do about it.
    constexpr const char* outputLostTitle   = "Update failed";
    constexpr const char* outputLostMessage =
        "The update did not complete: the output device was disconnected. The pedal may hold only part of the firmware.\n\n"
        "Reconnect the pedal, bring it into update mode again, restart Zentrix and update again.";

    // The procedure the help window shows: 22 lines, each ending in a line feed. Trailing blanks
    // are part of the text.
    constexpr const char* help =
        "Firmware Update Procedure. \n"
        "The procedure requires a PC or Mac with a standard USB Interface and the specified DC power supply. \n"
        "\n"
        "Do following steps before you start the firmware update application on your PC or Mac: \n"
        " 1. Unplug all cables from the pedal. \n"
        " 2. Connect the pedal to a PC or Mac with the USB cable. \n"
        " 3. Press and hold the leftmost footswitch on the pedal. \n"
        " 4. Insert the DC power supply plug. \n"
        " 5. Check that the leftmost LED on the pedal turns on with green light. \n"
        " 6. Release the footswitch. \n"
        "\n"
        "Now your PC or Mac will recognize the pedal which is ready to receive a new firmware: \n"
        " 7. Launch the firmware update application. \n"
        " 8. (STEP1) Select the pedal in the combo box (see note). \n"
        " 9. (STEP2) Press the update button when it turns green. \n"
        "10. Wait for the progress bar to reach 100% and for the pedal to automatically restart. \n"
        "\n"
        "Note: You should select \"USB Audio Device\", if you use Windows XP.\n"
        "\n"
        "\n"
        "Trouble Shooting:\n"
        " - Please quit any MIDI related application on your PC or Mac.\n";
}
