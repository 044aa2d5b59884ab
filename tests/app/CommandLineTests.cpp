#include <app/CommandLineOptions.h>
#include <support/CaseName.h>

#include <gtest/gtest.h>

// problem: a part of the sentence that tells what was not understood; empty when all was.
struct CommandLineRow
{
    const char* name;
    const char* commandLine;
    bool hasFile;
    const char* filePath;
    bool autoUpdate;
    int outputId;
    const char* problem;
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

    if (*row.problem == '\0')
    {
        EXPECT_EQ (options.problem, juce::String());
    }
    else
    {
        EXPECT_TRUE (options.problem.contains (row.problem)) << options.problem;
        EXPECT_TRUE (options.problem.contains (CommandLineOptions::whereToLook)) << options.problem;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, CommandLine, testing::Values (
    CommandLineRow { "NoOptions",              "",                                   false, "", false, 1, "" },
    CommandLineRow { "OnlyBlanks",             "   \t ",                             false, "", false, 1, "" },
    CommandLineRow { "FileMustBeLast",         "--file a.syx --autoupdate",          true, "a.syx --autoupdate", true, 1, "" },
    CommandLineRow { "QuotationMarksKept",     "--file \"my pedal.syx\"",             true, "\"my pedal.syx\"", false, 1, "" },
    CommandLineRow { "FileWithNothingAfter",   "--autoupdate --file",                true, "", true, 1, "" },
    CommandLineRow { "FileTrimmed",            "--file   x.syx  ",                   true, "x.syx", false, 1, "" },
    CommandLineRow { "UpperCaseFile",          "--FILE x.syx",                       true, "x.syx", false, 1, "" },
    CommandLineRow { "MixedCaseAutoUpdate",    "--AutoUpdate",                       false, "", true, 1, "" },
    CommandLineRow { "FilesIsNotFile",         "--files x.syx",                      false, "", false, 1, "\"--files\" is not an option" },
    CommandLineRow { "FilesBeforeFile",        "--files a --file b.syx",             true, "b.syx", false, 1, "\"--files\" is not an option" },
    CommandLineRow { "PrefixedFileIsNotFile",  "x--file y.syx",                      false, "", false, 1, "\"x--file\" is not an option" },
    CommandLineRow { "AutoUpdate2IsNot",       "--autoupdate2 --outputid 2",         false, "", false, 1, "\"--autoupdate2\" is not an option" },
    CommandLineRow { "FirstFileWins",          "--file a.syx --file b.syx",          true, "a.syx --file b.syx", false, 1, "" },
    CommandLineRow { "OutputId",               "--autoupdate --outputid 2",          false, "", true, 2, "" },
    CommandLineRow { "OutputIdUpperCase",      "--autoupdate --OUTPUTID 2",          false, "", true, 2, "" },
    CommandLineRow { "OutputIdWithEquals",     "--autoupdate --outputid=2",          false, "", true, 2, "" },
    CommandLineRow { "OutputIdWithEqualsMixedCase", "--AutoUpdate --OutputId=3",     false, "", true, 3, "" },
    CommandLineRow { "OutputIdAbsent",         "--autoupdate",                       false, "", true, 1, "" },
    CommandLineRow { "OutputIdZero",           "--autoupdate --outputid 0",          false, "", true, 1, "" },
    CommandLineRow { "OutputIdNegative",       "--autoupdate --outputid -3",         false, "", true, 1, "" },
    CommandLineRow { "OutputIdNotANumber",     "--autoupdate --outputid x",          false, "", true, 1, "--outputid needs a whole number, not \"x\"" },
    CommandLineRow { "OutputIdAWord",          "--autoupdate --outputid two",        false, "", true, 1, "--outputid needs a whole number, not \"two\"" },
    CommandLineRow { "OutputIdWithoutNumber",  "--autoupdate --outputid",            false, "", true, 1, "--outputid needs a whole number" },
    CommandLineRow { "OutputIdEqualsNothing",  "--autoupdate --outputid=",           false, "", true, 1, "--outputid needs a whole number" },
    CommandLineRow { "OutputIdBeforeAnOption", "--outputid --autoupdate",            false, "", true, 1, "--outputid needs a whole number" },
    CommandLineRow { "OutputIdBeforeTheFile",  "--autoupdate --outputid --file x",   true, "x", true, 1, "--outputid needs a whole number" },
    CommandLineRow { "OutputIdDigitsThenText", "--autoupdate --outputid 2x",         false, "", true, 1, "--outputid needs a whole number, not \"2x\"" },
    CommandLineRow { "OutputIdDecimal",        "--autoupdate --outputid 2.0",        false, "", true, 1, "not \"2.0\"" },
    CommandLineRow { "OutputIdLeadingBlanks",  "--autoupdate --outputid   7",        false, "", true, 7, "" },
    CommandLineRow { "OutputIdPlusSign",       "--autoupdate --outputid +4",         false, "", true, 4, "" },
    CommandLineRow { "OutputIdHuge",           "--autoupdate --outputid 99999999999", false, "", true, 2147483647, "" },
    CommandLineRow { "OutputIdTwiceDiffering", "--autoupdate --outputid 3 --outputid 5", false, "", true, 3, "--outputid is given twice, as 3 and 5" },
    CommandLineRow { "OutputIdTwiceTheSame",   "--autoupdate --outputid 3 --OutputId=3", false, "", true, 3, "" },
    CommandLineRow { "InputIdTwiceDiffering",  "--autoupdate --inputid 1 --inputid 2", false, "", true, 1, "" },
    CommandLineRow { "LaterOutputIdMalformed", "--autoupdate --outputid 3 --outputid two", false, "", true, 3, "not \"two\"" },
    CommandLineRow { "OutputIdAloneIsIgnored", "--outputid 3",                       false, "", false, 1, "" },
    CommandLineRow { "MisspeltOption",         "--autoupdate --ouputid 3",           false, "", true, 1, "\"--ouputid\" is not an option" },
    CommandLineRow { "UnknownOption",          "--autoupdate --frobnicate --outputid 2", false, "", true, 2, "\"--frobnicate\" is not an option" },
    CommandLineRow { "UnknownOptionAlone",     "--frobnicate",                       false, "", false, 1, "\"--frobnicate\" is not an option" },
    CommandLineRow { "NumberWithoutItsOption", "--autoupdate 2",                     false, "", true, 1, "\"2\" is not an option" },
    CommandLineRow { "FlagWithANumber",        "--autoupdate=1",                     false, "", true, 1, "\"--autoupdate=1\" is not an option" },
    CommandLineRow { "UnknownWordInThePath",   "--autoupdate --file my --frobnicate.syx", true, "my --frobnicate.syx", true, 1, "" },
    CommandLineRow { "OutputIdInThePath",      "--autoupdate --file a --outputid two", true, "a --outputid two", true, 1, "" },
    CommandLineRow { "NonAsciiPath",           "--autoupdate --file p\xc3\xa9" "dale.syx", true, "p\xc3\xa9" "dale.syx", true, 1, "" },
    CommandLineRow { "NonAsciiWord",           "--autoupdate p\xc3\xa9" "dale",      false, "", true, 1, "\"p\xc3\xa9" "dale\" is not an option" }),
    CaseName());

TEST (CommandLineValues, InputIdIsReadWithoutALowerBound)
{
    EXPECT_EQ (CommandLineOptions::parse ("--inputid -4 --autoupdate").inputId, -4);
    EXPECT_EQ (CommandLineOptions::parse ("--inputid 4").inputId, 0);
    EXPECT_EQ (CommandLineOptions::parse ("--autoupdate --INPUTID=5").inputId, 5);

    const auto malformed = CommandLineOptions::parse ("--autoupdate --inputid five --outputid 2");
    EXPECT_TRUE (malformed.problem.contains ("--inputid needs a whole number, not \"five\"")) << malformed.problem;
    EXPECT_EQ (malformed.outputId, 2);
}

TEST (CommandLineValues, AVeryLongLineIsHandled)
{
    const auto line = "--autoupdate " + juce::String::repeatedString ("x", 100000) + " --outputid 2";
    const auto options = CommandLineOptions::parse (line);
    EXPECT_TRUE (options.autoUpdate);
    EXPECT_EQ (options.outputId, 2);

    // The word is not an option; the sentence quotes its start only.
    EXPECT_TRUE (options.problem.startsWith ("\"xxxxxxxxxx")) << options.problem;
    EXPECT_LT (options.problem.length(), 200);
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
    EXPECT_EQ (options.problem, juce::String());
}

INSTANTIATE_TEST_SUITE_P (Table, CommandLineArguments, testing::Values (
    ArgumentsRow { "QuotedPathWithABlank",   { "--autoupdate", "--file", "/home/jo/My Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "UnquotedPathWithABlank", { "--autoupdate", "--file", "/home/jo/My", "Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "WindowsPathWithBlanks",  { "--file", "C:\\Users\\Jo Smith\\pedal.syx" },             "C:\\Users\\Jo Smith\\pedal.syx", false, 1 },
    ArgumentsRow { "TwoBlanksInAName",       { "--file", "a  b.syx" },                                    "a  b.syx", false, 1 },
    ArgumentsRow { "OptionsInAnyCase",       { "--AutoUpdate", "--OUTPUTID", "2", "--File", "x.syx" },    "x.syx", true, 2 },
    ArgumentsRow { "OutputIdWithEquals",     { "--autoupdate", "--outputid=2", "--file", "x.syx" },       "x.syx", true, 2 },
    ArgumentsRow { "NoFile",                 { "--autoupdate", "--outputid", "3" },                       "", true, 3 }),
    CaseName());
