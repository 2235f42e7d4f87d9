// The command line names every setting after the label its page shows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/cli_settings.h"
#include "screen/keys/command_keys.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/colours_page.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/screen_page.h"
#include "support/program_fixture.h"

namespace kqv::test {
namespace {

class SettingNamesTest : public ProgramTest {};

// The selectable labels of a window, as setting names.
std::vector<std::string> labelNames(const WindowRec& w, const std::string& prefix = "") {
    std::vector<std::string> names;
    for (const ItemRec* item = w.items; item->flags != endOfItems; ++item) {
        if ((item->flags & itemFlag::selectable) && item->text != nullptr) {
            names.push_back(prefix + cli::settingName(item->text));
        }
    }
    return names;
}

TEST_F(SettingNamesTest, EveryPageLabelNamesASettingInPageOrder) {
    std::vector<std::string> expected;
    for (const auto& names : {labelNames(DebuggingWindow), labelNames(ScreenWindow),
                              labelNames(ColoursWindow, "colour."), labelNames(KeysWindow)}) {
        expected.insert(expected.end(), names.begin(), names.end());
    }
    // Reset Default Colours and Customise Keys are actions, not settings;
    // the break key is also given as its bytes.
    std::erase(expected, "colour.reset-default-colours");
    std::erase(expected, "customise-keys");
    expected.insert(std::find(expected.begin(), expected.end(), "break-key") + 1, "break-key-bytes");
    const auto commands = labelNames(CommandKeysWindow, "key.");
    expected.insert(expected.end(), commands.begin(), commands.end());
    expected.push_back("directory");

    std::vector<std::string> names;
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        names.push_back(s.name);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names are unique";
    EXPECT_EQ(cli::settingName("EGA/VGA Complete Save"), "ega-vga-complete-save");
    EXPECT_EQ(cli::settingName("Toggle Horiz. Regs  "), "toggle-horiz-regs");
    EXPECT_EQ(cli::settingName("CS:IP Bar"), "cs-ip-bar");
}

}  // namespace
}  // namespace kqv::test
