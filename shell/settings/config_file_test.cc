#include "settings/config_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace tf::settings {
namespace {

EnvironmentLookup environmentOf(std::map<std::string, std::string> values) {
  return [values](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ConfigFile, GoodLinesGiveTheirSettings) {
  std::vector<ConfigProblem> problems;
  std::optional<ConfigFile> config = parseConfig(
      "# my drives\n"
      "C = ~/dos\n"
      "  d:=/mnt/data   # the data disk\n"
      "\n"
      "Sound = off\n"
      "mouse = ON\n"
      "color = no\n",
      "/home/me", problems);
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(problems.empty());
  ASSERT_EQ(config->drives.size(), 2u);
  EXPECT_EQ(config->drives[0], std::make_pair('C', std::string("/home/me/dos")));
  EXPECT_EQ(config->drives[1], std::make_pair('D', std::string("/mnt/data")));
  EXPECT_EQ(config->sound, false);
  EXPECT_EQ(config->mouse, true);
  EXPECT_EQ(config->colour, false);
}

TEST(ConfigFile, EachBadLineIsNamedAndNothingIsUsed) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"C /home", "expected 'name = value': 'C /home'"},
      {"C =", "'c' has no value"},
      {"C = dos", "drive C: the folder must be an absolute path or start with ~/: 'dos'"},
      {"C = /a;b", "drive C: a folder whose name holds ';' cannot be mapped: '/a;b'"},
      {"volume = 3", "unknown setting 'volume' (a drive letter, sound, mouse or colour)"},
      {"5 = /x", "unknown setting '5' (a drive letter, sound, mouse or colour)"},
      {"sound = loud", "'sound' is on or off, not 'loud'"},
  };
  for (const Case& c : cases) {
    std::vector<ConfigProblem> problems;
    std::string text = std::string("D = /data\n") + c.line + "\nsound = on\n";
    EXPECT_FALSE(parseConfig(text, "/home/me", problems).has_value()) << c.line;
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0].line, 2) << c.line;
    EXPECT_EQ(problems[0].message, c.message) << c.line;
  }
}

TEST(ConfigFile, ADriveMappedTwiceAndATildeWithoutHomeAreRefused) {
  std::vector<ConfigProblem> problems;
  EXPECT_FALSE(parseConfig("C = /a\nc = /b\nD = ~/x\n", "", problems).has_value());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 2);
  EXPECT_EQ(problems[0].message, "drive C: is mapped twice");
  EXPECT_EQ(problems[1].line, 3);
  EXPECT_EQ(problems[1].message, "drive D: '~' needs a home folder, and there is none");
}

TEST(ConfigFile, TheEnvironmentWinsOverTheFile) {
  ConfigFile config;
  config.drives = {{'C', "/home/me/dos"}, {'D', "/mnt/data"}};
  config.sound = false;
  config.mouse = false;
  config.colour = false;

  std::map<std::string, std::string> none = variablesFor(config, environmentOf({}));
  EXPECT_EQ(none,
            (std::map<std::string, std::string>{{"TALLYFORGE_DRIVES", "C=/home/me/dos;D=/mnt/data"},
                                                {"TALLYFORGE_SOUND", "off"},
                                                {"TALLYFORGE_MOUSE", "off"},
                                                {"NO_COLOR", "1"}}));

  std::map<std::string, std::string> all =
      variablesFor(config, environmentOf({{"TALLYFORGE_DRIVES", "C=/tmp"},
                                          {"TALLYFORGE_SOUND", "on"},
                                          {"TALLYFORGE_MOUSE", "on"},
                                          {"NO_COLOR", ""}}));
  EXPECT_TRUE(all.empty());
}

TEST(ConfigFile, ColourOnSetsNothing) {
  ConfigFile config;
  config.colour = true;
  EXPECT_TRUE(variablesFor(config, environmentOf({})).empty());
}

TEST(ConfigFile, ItsPlaceFollowsTheXdgRules) {
  EXPECT_EQ(configPath(environmentOf({{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/me"}})),
            "/x/conf/tallyforge/tallyforge.conf");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules say.
  EXPECT_EQ(configPath(environmentOf({{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/me/"}})),
            "/home/me/.config/tallyforge/tallyforge.conf");
  EXPECT_EQ(configPath(environmentOf({{"HOME", "/home/me"}})),
            "/home/me/.config/tallyforge/tallyforge.conf");
}

TEST(ConfigFile, AFileIsReadOrEveryProblemIsReportedWithItsLine) {
  tf::support::TempFolder folder("tf-config");
  std::string path = folder.path() + "/tallyforge.conf";
  std::map<std::string, std::string> variables;
  std::string error;

  EXPECT_TRUE(loadConfigVariables(path, environmentOf({}), variables, error));
  EXPECT_TRUE(variables.empty()) << "a missing file sets nothing";

  std::ofstream(path) << "C = /data\nmouse = off\n";
  EXPECT_TRUE(loadConfigVariables(path, environmentOf({}), variables, error)) << error;
  EXPECT_EQ(variables, (std::map<std::string, std::string>{{"TALLYFORGE_DRIVES", "C=/data"},
                                                           {"TALLYFORGE_MOUSE", "off"}}));

  std::ofstream(path) << "C = /data\nmouse = maybe\nfoo = 1\n";
  EXPECT_FALSE(loadConfigVariables(path, environmentOf({}), variables, error));
  EXPECT_TRUE(variables.empty());
  EXPECT_EQ(error, path + ":2: 'mouse' is on or off, not 'maybe'\n" + path +
                       ":3: unknown setting 'foo' (a drive letter, sound, mouse or colour)");
}

}  // namespace
}  // namespace tf::settings
