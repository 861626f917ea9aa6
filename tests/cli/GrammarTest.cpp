// The grammar of a command's arguments: what the parser reads from a small
// grammar of each kind (options and operands; operand words), the usage
// errors it raises, and the usage lines made from the same table.

#include "cli/Command.h"
#include "cli/Options.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using cli::Command;
using cli::ParsedArguments;

// A command with operands: NAME or --at, --stdin only with --at, --tag
// repeating, --all or --match.
Command Finder() {
    // Each constraint names arguments that exclude each other. The first sets its flag to true and
    // brings its own text, so exactly one of NAME and --at is needed, and giving neither or both
    // ends in the same "find needs NAME or --at". The second leaves flag and text at their
    // defaults: both options may be left out, and the two together give the parser's own "not
    // both" message.
    return Command{
        .Name = "find",
        .Options = {{.Name = "--at", .Value = "FILE"},
                    {.Name = "--stdin", .Needs = "--at"},
                    {.Name = "--tag", .Value = "TEXT", .Repeats = true},
                    {.Name = "--all"},
                    {.Name = "--match", .Value = "N"}},
        .OperandNames = {{"NAME"}},
        .Constraints = {{{"NAME", "--at"}, true, "find needs NAME or --at"},
                        {{"--all", "--match"}}},
    };
}

// A command with operand words: a list, then an action and its operands.
Command Lister() {
    // A lambda, called once for each list below, so that each list holds its own copy of the
    // actions and one can be extended without the other. The number in an operand group is the
    // count needed, and a true after it lets the operand repeat: add takes one DIR or more, up
    // exactly one ENTRY. Since --below stands for ONTO, drag is complete with two operands, or
    // with one and the flag.
    const auto actions = [] {
        return std::vector<cli::OperandWord>{
            {.Word = "add", .Operands = {{"DIR"}, 1, true}},
            {.Word = "up", .Operands = {{"ENTRY"}, 1}},
            {.Word = "down", .Operands = {{"ENTRY"}, 1}},
            {.Word = "drag",
             .Operands = {{"ENTRY", "ONTO"}, 2},
             .Options = {{.Name = "--below", .StandsFor = "ONTO"}}},
            {.Word = "drop",
             .Operands = {{"PATH"}, 1, true},
             .Options = {{.Name = "--onto", .Value = "ENTRY"}}},
        };
    };
    // MayStop lets the arguments end after the list word, so "one" alone parses. NextKind is the
    // noun an error uses for a bad word in the next place, as in "unknown action".
    std::vector<cli::OperandWord> top = {
        {.Word = "one", .Next = actions(), .NextKind = "action", .MayStop = true},
        {.Word = "two", .Next = actions(), .NextKind = "action", .MayStop = true}};
    // Only the first list gets restore. The cases below rely on the difference: "two restore" is
    // an unknown action, and the usage lines show "one restore" without joining "two" to it. It
    // names no operands, so anything after it is refused.
    top[0].Next.push_back({.Word = "restore"});
    // WordsOptional accepts arguments without a list word, such as "--via menu". The option --via
    // belongs to the command as a whole, so it is also read after an action and its operands.
    return Command{.Name = "lists",
                   .Options = {{.Name = "--via", .Value = "WAY"}},
                   .OperandWords = top,
                   .WordsKind = "list",
                   .WordsOptional = true};
}

// One set of arguments and the parts expected from it. The grammar is held as a function, so the
// table is built when the test runs and not when the cases are registered. The title becomes part
// of the test's name, so it must be unique in its suite and made of letters and digits.
struct ParseCase {
    const char* title;
    Command (*grammar)();
    std::vector<String> arguments;
    std::vector<String> words;
    std::vector<String> operands;
    std::vector<std::pair<String, String>> options;
};

class GrammarParses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(GrammarParses, WordsOperandsAndOptionsInOrder) {
    const ParseCase& test = GetParam();
    const ParsedArguments parsed = cli::ParseArguments(test.grammar(), test.arguments);
    EXPECT_EQ(parsed.Words, test.words);
    EXPECT_EQ(parsed.Operands, test.operands);
    // Options are compared as pairs in the order given. A flag has an empty value, and a repeating
    // option keeps one pair for each use: "--tag=x --tag y" gives x, then y.
    EXPECT_EQ(parsed.Options, test.options);
}

// Several cases turn on position. In "--at --all --stdin" the word after --at is its value,
// whatever it looks like, so --all is no flag there and --stdin has the --at it needs. After "--"
// nothing is an option or an action any more: in "one add -- up --below" both last words are
// operands of add.
INSTANTIATE_TEST_SUITE_P(
    Arguments, GrammarParses,
    ::testing::Values(
        ParseCase{"AnOperandAndAFlag", &Finder, {"--all", "Name"}, {}, {"Name"}, {{"--all", ""}}},
        ParseCase{"AValueAfterTheOptionOrAnEqualsSign",
                  &Finder,
                  {"--at", "a.pas", "--tag=x", "--tag", "y"},
                  {},
                  {},
                  {{"--at", "a.pas"}, {"--tag", "x"}, {"--tag", "y"}}},
        ParseCase{"AValueThatLooksLikeAnOption",
                  &Finder,
                  {"--at", "--all", "--stdin"},
                  {},
                  {},
                  {{"--at", "--all"}, {"--stdin", ""}}},
        ParseCase{"OperandsAfterTwoDashes", &Finder, {"--", "--all"}, {}, {"--all"}, {}},
        ParseCase{"TheListAlone", &Lister, {"one"}, {"one"}, {}, {}},
        ParseCase{"NothingButAnOption", &Lister, {"--via", "menu"}, {}, {}, {{"--via", "menu"}}},
        ParseCase{"AnActionsOperands",
                  &Lister,
                  {"two", "add", "a", "b", "--via", "x"},
                  {"two", "add"},
                  {"a", "b"},
                  {{"--via", "x"}}},
        ParseCase{"AFlagStandingForAnOperand",
                  &Lister,
                  {"one", "drag", "e", "--below"},
                  {"one", "drag"},
                  {"e"},
                  {{"--below", ""}}},
        ParseCase{"AnActionsOwnOptionWithItsValue",
                  &Lister,
                  {"one", "drop", "--onto", "e", "p"},
                  {"one", "drop"},
                  {"p"},
                  {{"--onto", "e"}}},
        ParseCase{"AWordAfterTwoDashesIsAnOperand",
                  &Lister,
                  {"one", "add", "--", "up", "--below"},
                  {"one", "add"},
                  {"up", "--below"},
                  {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

struct ErrorCase {
    const char* title;
    Command (*grammar)();
    std::vector<String> arguments;
    String message;
};

class GrammarRefuses : public ::testing::TestWithParam<ErrorCase> {};

// The whole message is compared, so a change to the parser's wording has to be made in the cases
// too.
TEST_P(GrammarRefuses, WithAMessageNamingTheProblem) {
    const ErrorCase& test = GetParam();
    try {
        cli::ParseArguments(test.grammar(), test.arguments);
        // Reached only when the parser accepts the arguments. An exception of any type other than
        // UsageError is not caught here and fails the test through GoogleTest.
        ADD_FAILURE() << "accepted";
    } catch (const cli::UsageError& error) {
        EXPECT_EQ(String(error.what()), test.message);
    }
}

// The hint about "--" comes with an option that the grammar does not have at all; --onto, which
// belongs to drop, is refused after add without it. A flag standing for an operand counts as that
// operand: "drag e f --below" gives ONTO twice and fails like a wrong count. The choices listed
// after an unknown word are those of its own place, so restore is missing from the list for "two".
INSTANTIATE_TEST_SUITE_P(
    Arguments, GrammarRefuses,
    ::testing::Values(
        ErrorCase{"AnUnknownOptionWhereOperandsGo",
                  &Finder,
                  {"Name", "--recursive"},
                  "find: unknown option \"--recursive\" (a NAME that begins with '-' goes after "
                  "--)"},
        ErrorCase{"AnUnknownOptionAfterAnAction",
                  &Lister,
                  {"one", "add", "d", "--recursive"},
                  "lists one add: unknown option \"--recursive\" (a DIR that begins with '-' goes "
                  "after --)"},
        ErrorCase{"AnOptionOfAnotherAction",
                  &Lister,
                  {"one", "add", "d", "--onto", "e"},
                  "lists one add: unknown option \"--onto\""},
        ErrorCase{"AMissingValue", &Finder, {"Name", "--match"}, "--match needs a value"},
        ErrorCase{
            "AValueForAFlag", &Finder, {"Name", "--all=yes"}, "--all takes no value, not \"yes\""},
        ErrorCase{"AnOptionTwice", &Finder, {"--at", "a", "--at", "b"}, "find takes one --at"},
        ErrorCase{"AnOptionWithoutTheOneItNeeds",
                  &Finder,
                  {"Name", "--stdin"},
                  "--stdin goes with --at FILE"},
        ErrorCase{"NeitherOfTheNeededOnes", &Finder, {"--all"}, "find needs NAME or --at"},
        ErrorCase{"BothOfTheNeededOnes", &Finder, {"Name", "--at", "f"}, "find needs NAME or --at"},
        ErrorCase{"TwoThatExcludeEachOther",
                  &Finder,
                  {"Name", "--all", "--match", "2"},
                  "find takes --all or --match, not both"},
        ErrorCase{"ASecondOperand", &Finder, {"A", "B"}, "find takes one NAME, not also \"B\""},
        ErrorCase{
            "AnUnknownList", &Lister, {"three"}, "lists: unknown list \"three\" (one or two)"},
        ErrorCase{"AnActionOfTheOtherListOnly",
                  &Lister,
                  {"two", "restore"},
                  "lists two: unknown action \"restore\" (add, up, down, drag or drop)"},
        ErrorCase{"TooFewRepeatingOperands",
                  &Lister,
                  {"one", "add"},
                  "lists one add: needs at least one DIR"},
        ErrorCase{"TooManyOperands",
                  &Lister,
                  {"one", "up", "a", "b"},
                  "lists one up: needs exactly one ENTRY"},
        ErrorCase{"AnOperandAndTheFlagStandingForIt",
                  &Lister,
                  {"one", "drag", "e", "f", "--below"},
                  "lists one drag: needs ENTRY and ONTO (or --below)"},
        ErrorCase{"OperandsAfterAnActionThatTakesNone",
                  &Lister,
                  {"one", "restore", "x"},
                  "lists one restore: takes no arguments"}),
    [](const auto& testInfo) { return std::string(testInfo.param.title); });

TEST(GrammarUsage, LinesForEachWayWordsWithTheSameTailJoined) {
    // The group of which exactly one is needed splits the usage into one line per choice, and
    // --stdin appears only on the line of the --at it needs. The optional group stays on both
    // lines as "[--all | --match N]".
    EXPECT_EQ(cli::SynopsisLines(Finder()),
              (std::vector<String>{"NAME [--tag TEXT] [--all | --match N]",
                                   "--at FILE [--stdin] [--tag TEXT] [--all | --match N]"}));
    // Words are joined with "|" only where what follows is the same: up and down both take one
    // ENTRY and share a line, while drag has a line of its own.
    EXPECT_EQ(cli::SynopsisLines(Lister()),
              (std::vector<String>{"[one|two] [--via WAY]", "one|two add DIR...",
                                   "one|two up|down ENTRY", "one|two drag ENTRY ONTO|--below",
                                   "one|two drop [--onto ENTRY] PATH...", "one restore"}));
}

TEST(PathsGrammar, ReadsAnActionsOptionAndRefusesWhatTheActionDoesNotTake) {
    // This test looks the grammar up by the command's name instead of building one here, so it
    // depends on the table registered for "paths".
    const ParsedArguments paths =
        cli::ParseArgumentsOf("paths", {"library", "drop", "--onto", "E", "P", "Q"});
    EXPECT_EQ(paths.Words, (std::vector<String>{"library", "drop"}));
    EXPECT_EQ(paths.Value("--onto"), std::optional<String>("E"));
    // Only the exception's type is checked here; the texts are covered by the cases above.
    EXPECT_THROW(cli::ParseArgumentsOf("paths", {"custom", "add", "D", "--recursive"}),
                 cli::UsageError);
    EXPECT_THROW(cli::ParseArgumentsOf("paths", {"custom", "packages"}), cli::UsageError);
}

} // namespace
