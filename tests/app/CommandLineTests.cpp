#include <app/CommandLineOptions.h>
#include <support/CaseName.h>

#include <gtest/gtest.h>

struct CommandLineRow
{
    const char* name;
    const char* commandLine;
    bool hasFile;
    const char* filePath;
    bool autoUpdate;
    int outputId;
};

class CommandLine : public testing::TestWithParam<CommandLineRow> {};

TEST_P (CommandLine, IsReadAsOneTextWithWholeWordOptions)
{
    const auto& row = GetParam();
    const auto options = CommandLineOptions::parse (juce::CharPointer_UTF8 (row.commandLine));

    EXPECT_EQ (options.hasFile, row.hasFile);
    EXPECT_EQ (options.filePath, juce::String (juce::CharPointer_UTF8 (row.filePath)));
    EXPECT_EQ (options.autoUpdate, row.autoUpdate);
    EXPECT_EQ (options.outputId, row.outputId);
}

INSTANTIATE_TEST_SUITE_P (Table, CommandLine, testing::Values (
    CommandLineRow { "NoOptions",              "",                                   false, "", false, 1 },
    CommandLineRow { "OnlyBlanks",             "   \t ",                             false, "", false, 1 },
    CommandLineRow { "FileMustBeLast",         "--file a.syx --autoupdate",          true, "a.syx --autoupdate", true, 1 },
    CommandLineRow { "QuotationMarksKept",     "--file \"my pedal.syx\"",             true, "\"my pedal.syx\"", false, 1 },
    CommandLineRow { "FileWithNothingAfter",   "--autoupdate --file",                true, "", true, 1 },
    CommandLineRow { "FileTrimmed",            "--file   x.syx  ",                   true, "x.syx", false, 1 },
    CommandLineRow { "UpperCaseFile",          "--FILE x.syx",                       true, "x.syx", false, 1 },
    CommandLineRow { "MixedCaseAutoUpdate",    "--AutoUpdate",                       false, "", true, 1 },
    CommandLineRow { "FilesIsNotFile",         "--files x.syx",                      false, "", false, 1 },
    CommandLineRow { "PrefixedFileIsNotFile",  "x--file y.syx",                      false, "", false, 1 },
    CommandLineRow { "AutoUpdate2IsNot",       "--autoupdate2 --outputid 2",         false, "", false, 1 },
    CommandLineRow { "FirstFileWins",          "--file a.syx --file b.syx",          true, "a.syx --file b.syx", false, 1 },
    CommandLineRow { "OutputId",               "--autoupdate --outputid 3",          false, "", true, 3 },
    CommandLineRow { "OutputIdAbsent",         "--autoupdate",                       false, "", true, 1 },
    CommandLineRow { "OutputIdZero",           "--autoupdate --outputid 0",          false, "", true, 1 },
    CommandLineRow { "OutputIdNegative",       "--autoupdate --outputid -3",         false, "", true, 1 },
    CommandLineRow { "OutputIdNotANumber",     "--autoupdate --outputid x",          false, "", true, 1 },
    CommandLineRow { "OutputIdWithEquals",     "--autoupdate --outputid=2",          false, "", true, 1 },
    CommandLineRow { "OutputIdLeadingBlanks",  "--autoupdate --outputid   7",        false, "", true, 7 },
    CommandLineRow { "OutputIdPlusSign",       "--autoupdate --outputid +4",         false, "", true, 4 },
    CommandLineRow { "OutputIdDigitsThenText", "--autoupdate --OUTPUTID 12abc",      false, "", true, 12 },
    CommandLineRow { "OutputIdHuge",           "--autoupdate --outputid 99999999999", false, "", true, 2147483647 },
    CommandLineRow { "FirstOutputIdWins",      "--autoupdate --outputid 3 --outputid 5", false, "", true, 3 },
    CommandLineRow { "OutputIdAloneIsIgnored", "--outputid 3",                       false, "", false, 1 },
    CommandLineRow { "NonAsciiPath",           "--autoupdate --file p\xc3\xa9" "dale.syx", true, "p\xc3\xa9" "dale.syx", true, 1 }),
    CaseName());

TEST (CommandLineValues, InputIdIsReadWithoutALowerBound)
{
    EXPECT_EQ (CommandLineOptions::parse ("--inputid -4 --autoupdate").inputId, -4);
    EXPECT_EQ (CommandLineOptions::parse ("--inputid 4").inputId, 0);
}

TEST (CommandLineValues, AVeryLongLineIsHandled)
{
    const auto line = "--autoupdate " + juce::String::repeatedString ("x", 100000) + " --outputid 2";
    const auto options = CommandLineOptions::parse (line);
    EXPECT_TRUE (options.autoUpdate);
    EXPECT_EQ (options.outputId, 2);
}

// --help, --list and --version only ask; they are looked for before "--file", whose path may
// hold any word.
struct AskingRow
{
    const char* name;
    const char* commandLine;
    bool help;
    bool list;
    bool version;
};

class AskingCommandLine : public testing::TestWithParam<AskingRow> {};

TEST_P (AskingCommandLine, FindsHelpListAndVersionOnlyAsWholeWordsBeforeTheFile)
{
    const auto& row = GetParam();
    const auto options = CommandLineOptions::parse (row.commandLine);

    EXPECT_EQ (options.help, row.help);
    EXPECT_EQ (options.list, row.list);
    EXPECT_EQ (options.version, row.version);
    EXPECT_EQ (options.onlyAsks(), row.help || row.list || row.version);
}

INSTANTIATE_TEST_SUITE_P (Table, AskingCommandLine, testing::Values (
    AskingRow { "Help",                  "--help",                          true, false, false },
    AskingRow { "ListInUpperCase",       "--LIST",                          false, true, false },
    AskingRow { "ListWithAutoUpdate",    "--autoupdate --list",             false, true, false },
    AskingRow { "HelpBeforeTheFile",     "--help --file x.syx",             true, false, false },
    AskingRow { "ListInsideThePath",     "--file a --list.syx",             false, false, false },
    AskingRow { "HelpInsideThePath",     "--autoupdate --file my --help",   false, false, false },
    AskingRow { "Helpful",               "--helpful --lists",               false, false, false },
    AskingRow { "Version",               "--Version",                       false, false, true },
    AskingRow { "VersionBeforeTheFile",  "--version --file x.syx",          false, false, true },
    AskingRow { "VersionInsideThePath",  "--file my --version.syx",         false, false, false },
    AskingRow { "Versions",              "--versions",                      false, false, false },
    AskingRow { "Neither",               "--autoupdate --outputid 2",       false, false, false }),
    CaseName());

// The arguments as the platform split them: a path passed as one argument is the path, blanks
// included, without the quotation marks the framework's joined text would add; a path split at
// its blanks (given without quotation marks) still comes out whole.
struct ArgumentsRow
{
    const char* name;
    std::vector<const char*> arguments;
    const char* filePath;
    bool autoUpdate;
    int outputId;
};

class CommandLineArguments : public testing::TestWithParam<ArgumentsRow> {};

TEST_P (CommandLineArguments, KeepAPathWithBlanksWhole)
{
    const auto& row = GetParam();
    juce::StringArray arguments;

    for (const auto* a : row.arguments)
        arguments.add (juce::CharPointer_UTF8 (a));

    const auto options = CommandLineOptions::parse (arguments);

    EXPECT_EQ (options.hasFile, *row.filePath != '\0');
    EXPECT_EQ (options.filePath, juce::String (juce::CharPointer_UTF8 (row.filePath)));
    EXPECT_EQ (options.autoUpdate, row.autoUpdate);
    EXPECT_EQ (options.outputId, row.outputId);
}

INSTANTIATE_TEST_SUITE_P (Table, CommandLineArguments, testing::Values (
    ArgumentsRow { "QuotedPathWithABlank",   { "--autoupdate", "--file", "/home/jo/My Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "UnquotedPathWithABlank", { "--autoupdate", "--file", "/home/jo/My", "Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "WindowsPathWithBlanks",  { "--file", "C:\\Users\\Jo Smith\\pedal.syx" },             "C:\\Users\\Jo Smith\\pedal.syx", false, 1 },
    ArgumentsRow { "TwoBlanksInAName",       { "--file", "a  b.syx" },                                    "a  b.syx", false, 1 },
    ArgumentsRow { "OptionsInAnyCase",       { "--AutoUpdate", "--OUTPUTID", "2", "--File", "x.syx" },    "x.syx", true, 2 },
    ArgumentsRow { "NoFile",                 { "--autoupdate", "--outputid", "3" },                       "", true, 3 }),
    CaseName());
