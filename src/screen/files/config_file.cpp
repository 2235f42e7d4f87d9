/*
 * Builds the windows for loading and saving configuration files and handles their items. Load
 * reads a named file into scratchRecord and adopts it only when the read succeeds, keeping the
 * file's identity in keptFile. Save writes workingRecord and passes keptFile, so a file that has
 * changed since is reported; ChangedFileWindow then asks before a second write without that check.
 * The item arrays are mutable copies of constexpr templates, and resetConfigFiles restores them
 * along with the name fields and the save result.
 */
#include "screen/files/config_file.h"

#include <cstring>
#include <iterator>

#include "core/files/record_files.h"
#include "core/files/record_update.h"
#include "core/text/strings.h"
#include "screen/files/error_box.h"
#include "screen/files/exe_patch.h"
#include "screen/files/kept_record.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/dialog_texts.h"

namespace kqv {

// The name items' texts point into these arrays, so the windows draw whatever name they hold.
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

// Yes replaces a file that changed on disk since it was loaded or saved.
bool replaceConfirmed = false;
void yesHandler() {
    replaceConfirmed = true;
    popWindow();
}
void noHandler() { popWindow(); }

constexpr auto initialChangedItems =
    yesNoItems("  The file has changed on disk.", " Do you still want to save it?", 34, yesHandler, noHandler);

// These mutable copies are sized like the templates, so restoreItems in resetConfigFiles can
// refill them whole.
ItemRec loadItems[std::size(initialLoadItems)];
ItemRec saveItems[std::size(initialSaveItems)];
ItemRec saveNameItems[std::size(initialSaveNameItems)];
ItemRec changedItems[std::size(initialChangedItems)];
UpdateResult saveResult;

// Asks whether to replace a file that changed on disk; Esc and No keep it.
bool confirmReplace() {
    // It is reset first, so closing with Esc or No leaves it false. It is read right after
    // openWindow, so the answer must already be in when openWindow returns.
    replaceConfirmed = false;
    openWindow(ChangedFileWindow);
    return replaceConfirmed;
}

}  // namespace

WindowRec LoadWindow{14, 8, 60, 5, loadItems, nullptr};
WindowRec SaveWindow{14, 9, 16, 3, saveItems, nullptr};
WindowRec SaveNameWindow{14, 10, 60, 5, saveNameItems, nullptr};
WindowRec ChangedFileWindow{22, 12, 36, 5, changedItems, nullptr};

void loadConfigFile() {
    // A cancelled edit closes the window and leaves the field holding its last accepted name.
    if (!editLine(loadNameField)) {
        popWindow();
        return;
    }
    copyString(editBuffer, loadNameField);
    loadNamedFile(loadNameField);
}

void loadNamedFile(const char* name) {
    // Filled by the read, this is copied to keptFile only after the record is adopted, so a failed
    // load keeps the previous identity.
    static FileIdentity loaded;
    const FileOutcome outcome = readConfigFile(name, scratchRecord, &loaded);
    if (!outcome.done()) {
        showFileFailure(outcome);
        return;
    }
    // A failed read never touches workingRecord, because it reads into scratchRecord.
    adoptRecord(scratchRecord);
    keepRecord();
    keptFile = loaded;
}

void saveConfigFile() {
    if (!editLine(saveNameField)) {
        popWindow();
        return;
    }
    copyString(editBuffer, saveNameField);
    UpdateRequest request;
    request.name = saveNameField;
    request.target = UpdateTarget::configuration;
    request.record = &workingRecord;
    // Passing keptFile makes the update fail with changedOnDisk instead of replacing a file that
    // changed since it was loaded or saved.
    request.expected = &keptFile;
    updateRecordFile(request, saveResult);
    if (saveResult.outcome.failure == FileFailure::changedOnDisk) {
        if (!confirmReplace()) {
            // After No or Esc, nothing is written and the name window stays open.
            return;
        }
        // The second attempt, made after Yes, skips the changed-file check.
        request.expected = nullptr;
        updateRecordFile(request, saveResult);
    }
    if (!saveResult.outcome.done()) {
        showFileFailure(saveResult.outcome);
        return;
    }
    keepRecord();
    keptFile = saveResult.identity;
    // The two pops close the save name window and the Save window under it.
    popWindow();
    popWindow();
}

void resetConfigFiles() {
    restoreItems(loadItems, initialLoadItems);
    restoreItems(saveItems, initialSaveItems);
    restoreItems(saveNameItems, initialSaveNameItems);
    restoreItems(changedItems, initialChangedItems);
    LoadWindow.current = nullptr;
    SaveWindow.current = nullptr;
    SaveNameWindow.current = nullptr;
    ChangedFileWindow.current = nullptr;
    replaceConfirmed = false;
    saveResult = UpdateResult{};
    // The fields are zeroed first so that no old text is left past the default name's terminator.
    std::memset(loadNameField, 0, sizeof loadNameField);
    std::memset(saveNameField, 0, sizeof saveNameField);
    copyString(defaultCfgName, loadNameField);
    copyString(defaultCfgName, saveNameField);
    scratchRecord = ConfigRecord{};
}

}  // namespace kqv
