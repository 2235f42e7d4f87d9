#include "screen/files/exe_patch.h"

#include <cstring>
#include <iterator>

#include "core/files/record_files.h"
#include "core/record/record.h"
#include "core/text/strings.h"
#include "screen/files/kept_record.h"
#include "screen/ui/editor.h"

namespace kqv {

char exePath[exePathSize] = {};
char exeNameField[exePathSize] = {};

namespace {

constexpr ItemRec initialExeNameItems[] = {
    {0, 1, 1, 60, "Enter the name of the KQV.EXE file to save:", nullptr, 0},
    {itemFlag::selectable | itemFlag::autoRun | itemFlag::plainText, 1, 3, 60, exeNameField, patchExecutable, 0},
    endItem,
};
ItemRec exeNameItems[std::size(initialExeNameItems)];

}  // namespace

WindowRec ExeNameWindow{14, 11, 60, 5, exeNameItems, nullptr};

void openExeNameWindow() { openWindow(ExeNameWindow); }

void patchExecutable() {
    if (!editLine(exePath)) {
        popWindow();
        return;
    }
    copyString(editBuffer, exeNameField);
    if (!patchExecutableFile(exeNameField, workingRecord)) {
        return;
    }
    keepRecord();
    popWindow();
    popWindow();
}

void resetPatch() {
    for (std::size_t i = 0; i < std::size(initialExeNameItems); ++i) {
        exeNameItems[i] = initialExeNameItems[i];
    }
    ExeNameWindow.current = nullptr;
    std::memset(exePath, 0, sizeof exePath);
    std::memset(exeNameField, 0, sizeof exeNameField);
    resetRecordFiles();
}

}  // namespace kqv
