#include "settings/options.h"

#include <gtest/gtest.h>

namespace tf::settings {
namespace {

TEST(CommandLineOptions, EachArgumentMeansOneRequest) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    std::string refused;
  };
  const Case cases[] = {
      {{}, Request::kRun, ""},
      {{"--help"}, Request::kHelp, ""},
      {{"-h"}, Request::kHelp, ""},
      {{"--version"}, Request::kVersion, ""},
      {{"-V"}, Request::kVersion, ""},
      {{"--version", "--help"}, Request::kHelp, ""},
      {{"--colour"}, Request::kRefuse, "--colour"},
      {{"--help", "extra"}, Request::kRefuse, "extra"},
      {{"/?"}, Request::kRefuse, "/?"},
  };
  for (const Case& c : cases) {
    CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.request, c.request) << testing::PrintToString(c.arguments);
    EXPECT_EQ(line.refused, c.refused) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineOptions, TheHelpNamesTheVariablesAndTheConfigFile) {
  std::string help = helpText("/home/me/.config/tallyforge/tallyforge.conf");
  EXPECT_EQ(help.rfind(usageLine(), 0), 0u);
  for (const char* word : {"TALLYFORGE_DRIVES", "TALLYFORGE_SOUND", "TALLYFORGE_MOUSE", "NO_COLOR",
                           "COMSPEC", "/home/me/.config/tallyforge/tallyforge.conf"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(versionText().rfind(std::string("tallyforge ") + TF_VERSION + "\n", 0), 0u);
}

}  // namespace
}  // namespace tf::settings
