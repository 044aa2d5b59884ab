/*
 * Pins down how CommandLineOptions reads a command line into a file path, flags, output choices
 * and a problem sentence. It is read either from one joined text or from the arguments as the
 * platform split them. Table-driven parameterized suites parse each row and compare every field; a
 * problem is matched by a fragment plus the shared CommandLineOptions::whereToLook text, not word
 * for word. Further suites cover the asking options, paths with blanks, and choosing an output by
 * name through both overloads. A last test checks that the --help text, the knownOptions table and
 * the parser agree option for option.
 */
#include <app/CommandLineOptions.h>
#include <support/CaseName.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

// problem: a part of the sentence that tells what was not understood; empty when all was.
struct CommandLineRow
{
    const char* name;
    const char* commandLine;
    bool hasFile;
    // The path as read. It is compared even when hasFile is false, and is then expected to be
    // empty.
    const char* filePath;
    bool autoUpdate;
    // Expected output number; 1 whenever no usable --outputid was read.
    int outputId;
    const char* problem;
};

class CommandLine : public testing::TestWithParam<CommandLineRow> {};

TEST_P (CommandLine, IsReadAsOneTextWithWholeWordOptions)
{
    const auto& row = GetParam();
    // The row text is UTF-8, so the non-ASCII rows reach the parser as the intended characters
    // rather than single bytes.
    const auto options = CommandLineOptions::parse (juce::CharPointer_UTF8 (row.commandLine));

    EXPECT_EQ (options.hasFile, row.hasFile);
    EXPECT_EQ (options.filePath, juce::String (juce::CharPointer_UTF8 (row.filePath)));
    EXPECT_EQ (options.autoUpdate, row.autoUpdate);
    EXPECT_EQ (options.outputId, row.outputId);

    // An empty row problem demands an empty problem; otherwise only a fragment is required, so the
    // rest of the sentence can change without touching every row.
    if (*row.problem == '\0')
    {
        EXPECT_EQ (options.problem, juce::String());
    }
    else
    {
        EXPECT_TRUE (options.problem.contains (row.problem)) << options.problem;
        // Every reported problem, whatever its cause, must also tell the user where to look for
        // the options.
        EXPECT_TRUE (options.problem.contains (CommandLineOptions::whereToLook)) << options.problem;
    }
}

// The rows fix these rules. Option words match whole and in any letter case. --file takes the rest
// of the line verbatim, trimmed, with quotation marks and later option words kept, so it must come
// last. --outputid is only read alongside --autoupdate. Zero or negative ids fall back to 1, and
// an overflowing one becomes 2147483647. When --outputid is given twice, the first value is kept,
// and two differing values are reported. A malformed or unknown word is reported without undoing
// the options already read.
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

// --inputid keeps a negative value, and stays 0 when there is no --autoupdate. A malformed
// --inputid is reported but does not stop the --outputid that follows it from being read.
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
    // One unknown word of 100000 characters sits between two valid options.
    const auto line = "--autoupdate " + juce::String::repeatedString ("x", 100000) + " --outputid 2";
    const auto options = CommandLineOptions::parse (line);
    EXPECT_TRUE (options.autoUpdate);
    EXPECT_EQ (options.outputId, 2);

    // The word is not an option; the sentence quotes its start only.
    EXPECT_TRUE (options.problem.startsWith ("\"xxxxxxxxxx")) << options.problem;
    // Caps the sentence, so an endless word cannot flood the message shown to the user.
    EXPECT_LT (options.problem.length(), 200);
}

// --help, --list and --version only ask; they are looked for before "--file", whose path may
// hold any word.
struct AskingRow
{
    const char* name;
    const char* commandLine;
    // Set by --help; with the next two fields it only asks, so the other options need not be acted
    // on.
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
    // onlyAsks must be true exactly when at least one of the three asking flags is set.
    EXPECT_EQ (options.onlyAsks(), row.help || row.list || row.version);
}

// Asking words count only as whole words in any case and only before --file, since everything
// after --file is path. --list still counts next to --autoupdate.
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
    // The expected path; empty means hasFile must be false.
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

    // The StringArray overload, unlike the text one, never sees quotation marks added by joining.
    // The UnquotedPathWithABlank row shows that arguments after --file are joined with a single
    // blank.
    const auto options = CommandLineOptions::parse (arguments);

    // Here hasFile is derived from the row, since every row with a path has one.
    EXPECT_EQ (options.hasFile, *row.filePath != '\0');
    EXPECT_EQ (options.filePath, juce::String (juce::CharPointer_UTF8 (row.filePath)));
    EXPECT_EQ (options.autoUpdate, row.autoUpdate);
    EXPECT_EQ (options.outputId, row.outputId);
    EXPECT_EQ (options.problem, juce::String());
}

// "a  b.syx" keeps both of its blanks because it arrives as one argument. An argument is only
// split where the platform split it.
INSTANTIATE_TEST_SUITE_P (Table, CommandLineArguments, testing::Values (
    ArgumentsRow { "QuotedPathWithABlank",   { "--autoupdate", "--file", "/home/jo/My Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "UnquotedPathWithABlank", { "--autoupdate", "--file", "/home/jo/My", "Files/pedal.syx" }, "/home/jo/My Files/pedal.syx", true, 1 },
    ArgumentsRow { "WindowsPathWithBlanks",  { "--file", "C:\\Users\\Jo Smith\\pedal.syx" },             "C:\\Users\\Jo Smith\\pedal.syx", false, 1 },
    ArgumentsRow { "TwoBlanksInAName",       { "--file", "a  b.syx" },                                    "a  b.syx", false, 1 },
    ArgumentsRow { "OptionsInAnyCase",       { "--AutoUpdate", "--OUTPUTID", "2", "--File", "x.syx" },    "x.syx", true, 2 },
    ArgumentsRow { "OutputIdWithEquals",     { "--autoupdate", "--outputid=2", "--file", "x.syx" },       "x.syx", true, 2 },
    ArgumentsRow { "NoFile",                 { "--autoupdate", "--outputid", "3" },                       "", true, 3 }),
    CaseName());

// --output NAME chooses an output by its name, for the window and the unattended run alike. The
// name is one argument as the platform split it, blanks included; in one text it may stand in
// double quotation marks. problem: as in CommandLineRow.
struct OutputNameRow
{
    const char* name;
    // The text suite reads only the first element, as one whole command line.
    std::vector<const char*> arguments;   // for the text overload: the text alone
    bool hasOutputName;
    // Expected name; empty whenever hasOutputName is false, including when the choice is refused.
    const char* outputName;
    const char* filePath;                 // empty: no --file
    const char* problem;
};

// Shared by the argument and text suites, so both overloads are held to the same fields and the
// same rule for matching problems.
static void expectOutputName (const CommandLineOptions& options, const OutputNameRow& row)
{
    EXPECT_EQ (options.hasOutputName, row.hasOutputName);
    EXPECT_EQ (options.outputName, juce::String (juce::CharPointer_UTF8 (row.outputName)));
    // A row with no --file is marked by an empty filePath rather than by a separate flag.
    EXPECT_EQ (options.hasFile, *row.filePath != '\0');
    EXPECT_EQ (options.filePath, juce::String (juce::CharPointer_UTF8 (row.filePath)));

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

class OutputNameArguments : public testing::TestWithParam<OutputNameRow> {};

// Each row is given to the StringArray overload, so a name holding blanks or "--file" stays one
// argument.
TEST_P (OutputNameArguments, TakeTheArgumentAfterOutputWhole)
{
    const auto& row = GetParam();
    juce::StringArray arguments;

    for (const auto* a : row.arguments)
        arguments.add (juce::CharPointer_UTF8 (a));

    expectOutputName (CommandLineOptions::parse (arguments), row);
}

// After --file, a later --output is part of the path. Giving the same name twice, differing only
// in letter case, is not a problem, and the first spelling is kept. A missing, empty or blank
// name, or a following word that starts with "--", leaves hasOutputName false. Combining --output
// with --outputid in either order refuses the name, with or without --autoupdate.
INSTANTIATE_TEST_SUITE_P (Table, OutputNameArguments, testing::Values (
    OutputNameRow { "NextArgument",           { "--autoupdate", "--output", "Vantorel" },           true, "Vantorel", "", "" },
    OutputNameRow { "WithoutAutoUpdate",      { "--output", "Vantorel" },                           true, "Vantorel", "", "" },
    OutputNameRow { "WithEquals",             { "--autoupdate", "--output=Vantorel" },              true, "Vantorel", "", "" },
    OutputNameRow { "UpperCase",              { "--autoupdate", "--OUTPUT", "Vantorel" },           true, "Vantorel", "", "" },
    OutputNameRow { "MixedCaseWithEquals",    { "--Output=Vantorel Pedal" },                        true, "Vantorel Pedal", "", "" },
    OutputNameRow { "NameWithBlanks",         { "--autoupdate", "--output", "Vantorel Pedal" },     true, "Vantorel Pedal", "", "" },
    OutputNameRow { "NameWithBlanksThenFile", { "--output", "Vantorel Pedal", "--file", "a b.syx" }, true, "Vantorel Pedal", "a b.syx", "" },
    OutputNameRow { "NameHoldingFileWord",    { "--output", "My --file box", "--autoupdate" },      true, "My --file box", "", "" },
    OutputNameRow { "NonAsciiName",           { "--output", "P\xc3\xa9" "dale 1" },                 true, "P\xc3\xa9" "dale 1", "", "" },
    OutputNameRow { "AfterTheFileItIsPath",   { "--output", "A", "--file", "b.syx", "--output", "C" }, true, "A", "b.syx --output C", "" },
    OutputNameRow { "TwiceInAnyCase",         { "--output", "Pedal", "--OUTPUT=pedal" },            true, "Pedal", "", "" },
    OutputNameRow { "NoName",                 { "--autoupdate", "--output" },                       false, "", "", "--output needs a name" },
    OutputNameRow { "EmptyName",              { "--autoupdate", "--output", "" },                   false, "", "", "--output needs a name" },
    OutputNameRow { "BlankName",              { "--autoupdate", "--output", "  " },                 false, "", "", "--output needs a name" },
    OutputNameRow { "EqualsNothing",          { "--autoupdate", "--output=" },                      false, "", "", "--output needs a name" },
    OutputNameRow { "OptionAfter",            { "--output", "--autoupdate" },                       false, "", "", "--output needs a name" },
    OutputNameRow { "FileAfter",              { "--output", "--file", "x.syx" },                    false, "", "x.syx", "--output needs a name" },
    OutputNameRow { "DashesAfterEquals",      { "--output=--list" },                                false, "", "", "--output needs a name, not \"--list\"" },
    OutputNameRow { "WithOutputId",           { "--autoupdate", "--output", "A", "--outputid", "2" }, false, "", "", "--output and --outputid both choose the output" },
    OutputNameRow { "AfterOutputId",          { "--autoupdate", "--OutputId=2", "--output=A" },     false, "", "", "--output and --outputid both choose the output" },
    OutputNameRow { "WithOutputIdInAWindow",  { "--outputid", "2", "--output", "A" },               false, "", "", "--output and --outputid both choose the output" },
    OutputNameRow { "TwiceDiffering",         { "--autoupdate", "--output", "A", "--output", "B c" }, true, "A", "", "--output is given twice, as \"A\" and \"B c\"" }),
    CaseName());

class OutputNameText : public testing::TestWithParam<OutputNameRow> {};

TEST_P (OutputNameText, TakesAQuotedNameWhole)
{
    const auto& row = GetParam();
    // The text overload gets the row's one line, so quoting rules apply here that the argument
    // overload never needs.
    expectOutputName (CommandLineOptions::parse (juce::String (juce::CharPointer_UTF8 (row.arguments.at (0)))), row);
}

// Quotation marks around a name are removed, but those around a file path stay. An unclosed
// quotation mark runs to the end of the text. Without quotation marks a name ends at the first
// blank, and the next word is reported as unknown.
INSTANTIATE_TEST_SUITE_P (Table, OutputNameText, testing::Values (
    OutputNameRow { "Word",                   { "--autoupdate --output Vantorel" },                 true, "Vantorel", "", "" },
    OutputNameRow { "Quoted",                 { "--autoupdate --output \"Vantorel Pedal\"" },       true, "Vantorel Pedal", "", "" },
    OutputNameRow { "QuotedAfterEquals",      { "--OUTPUT=\"Vantorel Pedal\" --file \"a b.syx\"" }, true, "Vantorel Pedal", "\"a b.syx\"", "" },
    OutputNameRow { "QuotedHoldingFileWord",  { "--output \"My --file box\" --autoupdate" },        true, "My --file box", "", "" },
    OutputNameRow { "QuotedUnclosed",         { "--output \"Vantorel Pedal" },                      true, "Vantorel Pedal", "", "" },
    OutputNameRow { "UnquotedBlanksSplit",    { "--output Vantorel Pedal" },                        true, "Vantorel", "", "\"Pedal\" is not an option" },
    OutputNameRow { "QuotedEmpty",            { "--autoupdate --output \"\"" },                     false, "", "", "--output needs a name" },
    OutputNameRow { "QuotedDashes",           { "--output \"--list\"" },                            false, "", "", "--output needs a name, not \"--list\"" },
    OutputNameRow { "WithOutputId",           { "--outputid=3 --output \"A b\"" },                  false, "", "", "--output and --outputid both choose the output" }),
    CaseName());

// Every option --help lists is one of the table's, with the same placeholder, and is understood
// in any letter case with a value as --help shows it; --help lists no other.
struct HelpRow
{
    const char* head;    // the option and its placeholder, as --help starts its line
    const char* value;   // a value the option takes; empty for one that takes none
};

TEST (HelpOptions, AreTheTableOnesEachUnderstood)
{
    // Heads are written as --help is expected to write them; values are what each option is fed
    // below.
    static const HelpRow rows[] {
        { "--autoupdate",  "" },
        { "--output NAME", "Vantorel Pedal" },
        { "--outputid N",  "2" },
        { "--inputid N",   "3" },
        { "--file PATH",   "a b.syx" },
        { "--list",        "" },
        { "--help",        "" },
        { "--version",     "" }
    };

    const auto usage = CommandLineOptions::usage();
    // Only the text between "\nOptions:\n" and the next blank line is searched, so examples
    // elsewhere in the usage text do not count as listed options.
    const auto section = usage.fromFirstOccurrenceOf ("\nOptions:\n", false, false).upToFirstOccurrenceOf ("\n\n", false, false);
    juce::StringArray listed;

    // An option line is one that starts with two blanks and "--"; wrapped descriptions or other
    // lines are skipped.
    for (const auto& line : juce::StringArray::fromLines (section))
        if (line.startsWith ("  --"))
            listed.add (line);

    // Both counts must equal the rows, so --help, knownOptions and this table cannot list a
    // different set of options.
    EXPECT_EQ (listed.size(), (int) std::size (rows)) << usage;
    EXPECT_EQ (std::size (CommandLineOptions::knownOptions), std::size (rows));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.head);
        const juce::String head (row.head);
        // The option word is everything before the first blank; for "--output NAME" that is
        // "--output".
        const auto name = head.upToFirstOccurrenceOf (" ", false, false);

        // Two blanks after the head set the option off from its description, so "--output" does
        // not also match "--outputid N".
        EXPECT_EQ (std::count_if (listed.begin(), listed.end(), [&] (const auto& line) { return line.startsWith ("  " + head + "  "); }), 1) << usage;

        const auto* entry = std::find_if (std::begin (CommandLineOptions::knownOptions), std::end (CommandLineOptions::knownOptions),
                                          [&] (const auto& option) { return name == option.name; });
        ASSERT_NE (entry, std::end (CommandLineOptions::knownOptions));
        // The head rebuilt from knownOptions must match --help. trimEnd drops the blank left by an
        // option whose placeholder is empty.
        EXPECT_EQ (head, (name + " " + entry->placeholder).trimEnd());

        // The option is given upper-cased and its value as a separate argument, which covers both
        // case-insensitive matching and the split-argument form.
        juce::StringArray arguments { name.toUpperCase() };

        if (*row.value != '\0')
            arguments.add (row.value);

        // Each option with its value must be read without any problem, even with no other options
        // around it.
        EXPECT_EQ (CommandLineOptions::parse (arguments).problem, juce::String());
    }
}
