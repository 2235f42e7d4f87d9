#include "screen/files/config_file.h"

#include <cstring>
#include <iterator>

#include "core/files/record_files.h"
#include "core/text/strings.h"
#include "screen/files/exe_patch.h"
#include "screen/files/kept_record.h"
#include "screen/pages/all_settings.h"

namespace kqv {

char loadNameField[editBufferSize] = {};
char saveNameField[editBufferSize] = {};
ConfigRecord scratchRecord{};

namespace {

constexpr char defaultCfgName[] = "KQV.CFG";
constexpr std::uint16_t nameField = itemFlag::selectable | itemFlag::autoRun | itemFlag::plainText;

void openSaveNameWindow() { openWindow(SaveNameWindow); }

constexpr ItemRec initialLoadItems[] = {
    {0, 1, 1, 60, "Enter the name of the CFG file to load:", nullptr, 0},
    {nameField, 1, 3, 60, loadNameField, loadConfigFile, 0},
    endItem,
};
constexpr ItemRec initialSaveItems[] = {
    {itemFlag::selectable, 1, 1, 20, " Save .CFG file ", openSaveNameWindow, 0},
    {itemFlag::selectable, 1, 2, 20, " Modify KQV.EXE ", openExeNameWindow, 0},
    endItem,
};
constexpr ItemRec initialSaveNameItems[] = {
    {0, 1, 1, 60, "Enter the name of the CFG file to save:", nullptr, 0},
    {nameField, 1, 3, 60, saveNameField, saveConfigFile, 0},
    endItem,
};

ItemRec loadItems[std::size(initialLoadItems)];
ItemRec saveItems[std::size(initialSaveItems)];
ItemRec saveNameItems[std::size(initialSaveNameItems)];

}  // namespace

WindowRec LoadWindow{14, 8, 60, 5, loadItems, nullptr};
WindowRec SaveWindow{14, 9, 16, 3, saveItems, nullptr};
WindowRec SaveNameWindow{14, 10, 60, 5, saveNameItems, nullptr};

void loadConfigFile() {
    if (!editLine(loadNameField)) {
        popWindow();
        return;
    }
    copyString(editBuffer, loadNameField);
    if (readConfigFile(loadNameField, scratchRecord)) {
        adoptRecord(scratchRecord);
        keepRecord();
    }
}

void saveConfigFile() {
    if (!editLine(saveNameField)) {
        popWindow();
        return;
    }
    copyString(editBuffer, saveNameField);
    if (!writeConfigFile(saveNameField, workingRecord)) {
        return;
    }
    keepRecord();
    popWindow();
    popWindow();
}

void resetConfigFiles() {
    restoreItems(loadItems, initialLoadItems);
    restoreItems(saveItems, initialSaveItems);
    restoreItems(saveNameItems, initialSaveNameItems);
    LoadWindow.current = nullptr;
    SaveWindow.current = nullptr;
    SaveNameWindow.current = nullptr;
    std::memset(loadNameField, 0, sizeof loadNameField);
    std::memset(saveNameField, 0, sizeof saveNameField);
    copyString(defaultCfgName, loadNameField);
    copyString(defaultCfgName, saveNameField);
    scratchRecord = ConfigRecord{};
}

}  // namespace kqv
