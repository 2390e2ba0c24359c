#include "core/menu_table.h"

namespace tf {

const std::string_view kMenuBarTitle = " Tallyforge ";

namespace {

// The spellings ("usful", "Curent") and the blanks are the program's own and stay as they are:
// the blanks line the items up and centre the titles and descriptions.
// clang-format off
constexpr MenuTable kMainMenu = {{
    {"    Commands I ",
     " View Directory           ",
     " Change Directory         ",
     " Create a Sub Directory   ",
     " Delete a Sub Directory   ",
     " Format Data Disk(s)      ",
     " Create a .BAT and run it ",
     " CHKDSK/F Curent Drive    ",
     " Issue a DOS command      ",
     " Set Time and Date        ",
     " Some very usful system commands "},
    {" Commands II ",
     " Move File(s)             ",
     " Copy File(s)             ",
     " Find File(s)             ",
     " Delete File(s)           ",
     " Rename File(s)           ",
     " Set File(s) Attributes   ",
     "", "", "",
     " More usful system commands "},
    {" Zip/Arc Files ",
     " Select Compression Method   ",
     " View a compressed File(s)   ",
     " UnCompress File(s)          ",
     " Compress File(s)            ",
     " Create a Executable File(s) ",
     " Convert to another Format   ",
     " See Archiver's help Screen  ",
     " Extract specified file(s)   ",
     "",
     " Compress and UnCompress files "},
    {" System Stats ",
     " Detailed Disk Status        ",
     " Equipment Status            ",
     " Run Communications Program  ",
     " Run Word Processing Program ",
     " Run Data Base Program       ",
     " Run Spread Sheet Program    ",
     " Run Favorite game           ",
     "", "",
     " What is your computer up to?"},
    {" Help Me ",
     " Compressing Files           ",
     " Dos Commands                ",
     " What is Needed              ",
     "", "", "", "", "", "",
     " Get some much needed help "},
    {" Exit ",
     "Shell to Dos                 ",
     "Exit - or just press ESC key ",
     "", "", "", "", "", "", "",
     " Say goodbye for now! "},
    {},  // the empty seventh title ends the list of menus
}};
// clang-format on

}  // namespace

const MenuTable& mainMenuTable() { return kMainMenu; }

}  // namespace tf
