#include "screen/files/exe_patch.h"

#include <cstring>
#include <iterator>

#include "core/files/record_files.h"
#include "core/files/record_update.h"
#include "core/record/record.h"
#include "core/text/strings.h"
#include "screen/files/error_box.h"
#include "screen/files/kept_record.h"
#include "screen/ui/editor.h"

namespace kqv {

char exePath[ownPathSize] = {};
char exeNameField[exePathSize] = {};

namespace {

constexpr ItemRec initialExeNameItems[] = {
    {0, 1, 1, 60, "Enter the name of the KQV.EXE file to save:", nullptr, 0},
    {itemFlag::selectable | itemFlag::autoRun | itemFlag::plainText, 1, 3, 60, exeNameField, patchExecutable, 0},
    endItem,
};
ItemRec exeNameItems[std::size(initialExeNameItems)];
UpdateResult patchResult;

// An exePath longer than the editor takes (the utility deep in a directory
// tree) is offered as "..." and the path's tail, as long as the field is
// wide, so that the user sees which file is meant and the text stays
// inside the window; accepted unchanged, it stands for the whole path.
constexpr char cutMark[] = "...";
constexpr std::size_t fieldWidth = initialExeNameItems[1].width;
static_assert(fieldWidth <= editMaxText);
char offeredExe[fieldWidth + 1] = {};

const char* offeredPath() {
    const std::size_t length = std::strlen(exePath);
    // A longer path would be drawn past the field, through the frame.
    if (length <= fieldWidth) {
        return exePath;
    }
    constexpr std::size_t tail = fieldWidth - (sizeof cutMark - 1);
    std::memcpy(offeredExe, cutMark, sizeof cutMark - 1);
    std::memcpy(offeredExe + sizeof cutMark - 1, exePath + length - tail, tail + 1);
    return offeredExe;
}

}  // namespace

WindowRec ExeNameWindow{14, 11, 60, 5, exeNameItems, nullptr};

void openExeNameWindow() { openWindow(ExeNameWindow); }

void patchExecutable() {
    const char* offered = offeredPath();
    if (!editLine(offered)) {
        popWindow();
        return;
    }
    copyString(editBuffer, exeNameField);
    const bool wholePath = offered != exePath && std::strcmp(editBuffer, offered) == 0;
    UpdateRequest request;
    request.name = wholePath ? exePath : exeNameField;
    request.target = UpdateTarget::executable;
    request.record = &workingRecord;
    updateRecordFile(request, patchResult);
    const FileOutcome& outcome = patchResult.outcome;
    if (!outcome.done()) {
        showFileFailure(outcome);
        return;
    }
    keepRecord();
    // Written, with a warning (the times could not be set back) or none.
    showFileFailure(outcome);
    popWindow();
    popWindow();
}

void resetPatch() {
    restoreItems(exeNameItems, initialExeNameItems);
    ExeNameWindow.current = nullptr;
    std::memset(exePath, 0, sizeof exePath);
    std::memset(exeNameField, 0, sizeof exeNameField);
    std::memset(offeredExe, 0, sizeof offeredExe);
    patchResult = UpdateResult{};
    resetRecordFiles();
}

}  // namespace kqv
