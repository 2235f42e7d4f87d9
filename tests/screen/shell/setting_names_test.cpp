// The command line names every setting after the label its page shows.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "cli/cli_settings.h"
#include "screen/items/setting_items.h"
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
    // Items are read up to the entry whose flags equal endOfItems.
    for (const ItemRec* item = w.items; item->flags != endOfItems; ++item) {
        // Only selectable items with text give a name, so the lists hold just what a user can pick
        // on the page.
        if ((item->flags & itemFlag::selectable) && item->text != nullptr) {
            names.push_back(prefix + cli::settingName(item->text));
        }
    }
    return names;
}

TEST_F(SettingNamesTest, EveryPageLabelNamesASettingInPageOrder) {
    std::vector<std::string> expected;
    // The lists join in page order, Debugging, Screen, Colours, Keys, which is the order
    // namedSettings must follow. Only colour names get a prefix.
    for (const auto& names : {labelNames(DebuggingWindow), labelNames(ScreenWindow),
                              labelNames(ColoursWindow, "colour."), labelNames(KeysWindow)}) {
        expected.insert(expected.end(), names.begin(), names.end());
    }
    // Reset Default Colours and Customise Keys are actions, not settings;
    // the break key is also given as its bytes.
    std::erase(expected, "colour.reset-default-colours");
    std::erase(expected, "customise-keys");
    // break-key-bytes goes directly after break-key, so the comparison below also fixes where the
    // byte form sits.
    expected.insert(std::find(expected.begin(), expected.end(), "break-key") + 1, "break-key-bytes");
    const auto commands = labelNames(CommandKeysWindow, "key.");
    expected.insert(expected.end(), commands.begin(), commands.end());
    expected.push_back("directory");

    std::vector<std::string> names;
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        names.push_back(s.name);
    }
    // Comparing whole vectors checks order as well as contents.
    EXPECT_EQ(names, expected);
    // A set drops repeats, so a smaller size means two settings share a name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names are unique";
    EXPECT_EQ(cli::settingName("EGA/VGA Complete Save"), "ega-vga-complete-save");
    // Each run of characters other than letters and digits becomes one hyphen, and trailing ones
    // are dropped. Here ". " gives a single hyphen and the end spaces give none.
    EXPECT_EQ(cli::settingName("Toggle Horiz. Regs  "), "toggle-horiz-regs");
    EXPECT_EQ(cli::settingName("CS:IP Bar"), "cs-ip-bar");
}

// Each name stands for what its window item edits: the same option table,
// the same colour class, the same command slot.
TEST_F(SettingNamesTest, EveryNameEditsWhatItsItemEdits) {
    std::map<std::string, const Setting*> options;
    for (const WindowRec* w : {&DebuggingWindow, &ScreenWindow}) {
        for (const ItemRec* item = w->items; item->flags != endOfItems; ++item) {
            // Only items whose handler settingOf maps to a Setting count as options, keyed by
            // their command-line name.
            if (const Setting* s = settingOf(item->handler)) {
                options[cli::settingName(item->text)] = s;
            }
        }
    }
    std::map<std::string, unsigned> colours;
    for (const ItemRec* item = ColoursWindow.items; item->flags != endOfItems; ++item) {
        if (item->handler == editColourClass) {
            // extra holds the colour index that the matching named setting must carry.
            colours["colour." + cli::settingName(item->text)] = item->extra;
        }
    }
    const auto commands = labelNames(CommandKeysWindow, "key.");

    std::size_t optionsSeen = 0;
    std::size_t coloursSeen = 0;
    std::size_t commandsSeen = 0;
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        switch (s.kind) {
            case cli::Kind::option:
                // at() throws for a name with no page item, which fails the test.
                EXPECT_EQ(s.setting, options.at(s.name)) << s.name;
                ++optionsSeen;
                break;
            case cli::Kind::colour:
                EXPECT_EQ(s.index, colours.at(s.name)) << s.name;
                ++coloursSeen;
                break;
            case cli::Kind::commandKey:
                // Stops here before commands is indexed past its end.
                ASSERT_LT(s.index, commands.size());
                EXPECT_EQ(commands[s.index], s.name);
                ++commandsSeen;
                break;
            default:
                break;
        }
    }
    // With unique names, equal counts mean every map entry was matched by exactly one named
    // setting.
    EXPECT_EQ(optionsSeen, options.size());
    EXPECT_EQ(coloursSeen, colours.size());
    EXPECT_EQ(commandsSeen, commands.size());
}

}  // namespace
}  // namespace kqv::test
