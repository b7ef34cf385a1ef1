// The texts for a person: morvane --help, -h and --version print and end
// the engine with status 0 before it starts; the console's "help" prints the
// short command list, and in xboard mode "help" stays an unknown word.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/help.h"
#include "tests/support/transcript.h"

namespace {

// The input travels apart from the arguments, so a test can supply commands and then show from the
// output whether the engine read them.
TranscriptResult runWithArguments(const std::vector<std::string>& arguments, const std::string& input = "") {
  EngineOptions options;
  options.arguments = arguments;
  return runTranscript(input, options);
}

// The whole output must equal the usage text, so a banner, a prompt or a reply to "protover" would
// fail the comparison. When -h and --version are both given, the one that comes first decides; the
// version test holds the opposite order.
TEST(TranscriptHelp, HelpOptionsPrintTheUsageAndEndWithStatusZero) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"-hash-82", "--help"}, {"-h", "--version"}, {"x", "-h"}}) {
    // Commands on the input are never read: the engine does not start.
    TranscriptResult r = runWithArguments(arguments, "xboard\nprotover 2\nquit\n");
    EXPECT_EQ(r.output, kUsageText) << arguments[0];
    EXPECT_EQ(r.exitStatus, 0) << arguments[0];
    EXPECT_FALSE(r.timedOut);
  }
}

TEST(TranscriptHelp, UsageNamesEveryOptionAndFitsEightyColumns) {
  const std::string usage = kUsageText;
  // With position 0, rfind can match only at the very start, so this checks a prefix.
  EXPECT_EQ(usage.rfind("Usage: morvane ", 0), 0u);
  for (const char* option : {"-hash-3", "-hash-6", "-hash-12", "-hash-22", "-hash-32", "-hash-82", "-hash-164", "-h",
                             "--help", "--version", "morvane.ini", "man morvane"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  size_t start = 0;
  // end - start is the length of a line without its newline: 80 characters pass, 81 fail. Text
  // after the last newline would not be measured.
  for (size_t end = usage.find('\n'); end != std::string::npos; end = usage.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

TEST(TranscriptHelp, VersionOptionPrintsTheVersionAndEndsWithStatusZero) {
  // Spelled out here, so a change of the version text has to be made in this string as well.
  const std::string version =
      "MorVane 1.35wb NC\n"
      "Copyright (c) 2026 The MorVane developers\n"
      "MIT License: free software, without any warranty.\n";
  // The last row also shows that -hash-3 is not taken for -h by its first letters, which would
  // print the usage instead.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--version", "--help"}, {"-hash-3", "--version"}}) {
    TranscriptResult r = runWithArguments(arguments, "xboard\nquit\n");
    EXPECT_EQ(r.output, version) << arguments[0];
    EXPECT_EQ(r.exitStatus, 0) << arguments[0];
  }
}

// Options match as whole words and by case. The reply to "xboard" proves that the engine started
// and read its input in spite of the argument. The input ends without "quit", and the status is
// still 0.
TEST(TranscriptHelp, LookalikeArgumentsAreIgnoredAsBefore) {
  for (const char* argument : {"-help", "--h", "-H", "--Version", "-version", "help"}) {
    TranscriptResult r = runWithArguments({argument}, "xboard\n");
    EXPECT_EQ(r.output, std::string(kBanner) + "\n> feature done=0\n" + kAllocationReport) << argument;
    EXPECT_EQ(r.exitStatus, 0) << argument;
  }
}

TEST(TranscriptHelp, ConsoleHelpPrintsTheCommandListAfterThePrompt) {
  TranscriptResult r = runTranscript("help\nping 1\n");
  // The complete output is compared, so the prompt must appear once before the help text and once
  // after it.
  EXPECT_EQ(r.output, std::string(kBanner) + "\n> " + kConsoleHelpText + "\n> pong 1\n" + kAllocationReport);
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(TranscriptHelp, ConsoleHelpNamesTheCommandsAndALimitAndFitsEightyColumns) {
  const std::string help = kConsoleHelpText;
  for (const char* word : {"new", "st 5", "sd 6", "e2e4", "e7e8q", "go", "force", "undo", "remove", "edit", "post",
                           "nopost", "quit", "man morvane"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // A move is typed as it is; "move" is no command.
  EXPECT_EQ(help.find("  move"), std::string::npos);
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(TranscriptHelp, ConsoleHelpWorksAfterTheFirstMoveAndLeavesTheGameAlone) {
  TranscriptResult r = runTranscript("new\nsd 1\ne2e4\nhelp\nforce\nd2d4\nping 3\n");
  const std::string out = afterLast(r.output, "move count = 1\n");
  std::string help = "\n> ";
  help += kConsoleHelpText;
  help += "\n> ";
  EXPECT_NE(out.find(help), std::string::npos) << out;
  // In console mode a refused move prints a line with "Error", so its absence shows that d2d4 was
  // still playable after "help". The "force" before it keeps the engine from answering that move.
  EXPECT_EQ(out.find("Error"), std::string::npos) << out;
  EXPECT_NE(out.find("pong 3\n"), std::string::npos) << out;
  EXPECT_EQ(r.exitStatus, 0);
}

TEST(TranscriptHelp, XboardModeLeavesHelpAnUnknownWord) {
  // Silent before the first move, as every unknown word.
  TranscriptResult before = runTranscript("xboard\nhelp\nping 1\n");
  EXPECT_EQ(afterLast(before.output, "feature done=0\n"), std::string("pong 1\n") + kAllocationReport);

  // Once a move has been made, an unknown word is answered with an error line. The reply to "ping
  // 99" marks where the output of "help" begins.
  TranscriptResult after = runTranscript("xboard\nnew\nforce\ne2e4\nping 99\nhelp\nping 1\n");
  EXPECT_EQ(afterLast(after.output, "pong 99\n"),
            std::string("Error (unknown command): help\n") + "pong 1\n" + kAllocationReport);
  EXPECT_EQ(after.output.find(kConsoleHelpText), std::string::npos);
}

}  // namespace
