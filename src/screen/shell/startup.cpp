/*
 * Takes the program from the command line to exit. setStartFiles keeps the names given at start.
 * startProgram sets the executable path, the video, the working record and the main menu.
 * runProgram then loads the start file and runs the menu loop. resetProgramState calls the reset
 * of each module in turn. The start names are kept as pointers, not copied, so the caller's
 * strings must stay valid until runProgram uses them.
 */
#include "screen/shell/startup.h"

#include <cstdlib>
#include <cstring>

#include "core/files/record_files.h"
#include "core/record/record.h"
#include "core/text/strings.h"
#include "platform/host/console.h"
#include "platform/host/own_path.h"
#include "screen/files/config_file.h"
#include "screen/files/error_box.h"
#include "screen/files/exe_patch.h"
#include "screen/files/file_messages.h"
#include "screen/files/kept_record.h"
#include "screen/items/binding.h"
#include "screen/keys/break_key_capture.h"
#include "screen/keys/command_keys.h"
#include "screen/keys/keys_window.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/colours_page.h"
#include "screen/pages/debugging_page.h"
#include "screen/pages/defaults_page.h"
#include "screen/pages/directory_page.h"
#include "screen/pages/irq_base_selector.h"
#include "screen/pages/screen_page.h"
#include "screen/ui/editor.h"

namespace kqv {

namespace {
// nullptr means no name was given.
const char* startFile = nullptr;
const char* startExe = nullptr;

// nullptr always fits. A name fits only with room for its terminator, so for editMaxText + 1 the
// longest is editMaxText characters.
bool fits(const char* name, std::size_t size) { return name == nullptr || std::strlen(name) < size; }

void resetStartFiles() {
    startFile = nullptr;
    startExe = nullptr;
}

// Loads the file named at start as the Load window would, error box and
// all; an executable that holds a record gives that record instead, and
// becomes the executable "Modify KQV.EXE" offers.
void loadStartFile() {
    RecordSource source;
    const FileOutcome read = readAnyRecord(startFile, scratchRecord, source);
    // A configuration file, or a file with no record found, goes through loadNamedFile after its
    // name is put in both the Load and Save fields.
    if (source.isConfig || !source.found) {
        copyString(startFile, loadNameField);
        copyString(startFile, saveNameField);
        loadNamedFile(startFile);
        return;
    }
    // An executable named on the command line keeps priority over the start file.
    if (startExe == nullptr) {
        copyString(startFile, exePath);
    }
    if (read.done()) {
        adoptRecord(scratchRecord);
        keepRecord();
        return;
    }
    // A record that cannot be used says why, or at least that it cannot.
    const char* message = screenMessage(read.failure);
    showErrorBox(message != nullptr ? message : invalidCfgMessage);
}
}  // namespace

bool startFilesFit(const char* file, const char* exe) {
    return fits(file, editMaxText + 1) && fits(exe, ownPathSize);
}

void setStartFiles(const char* file, const char* exe) {
    // When either name is too long, neither is stored and the earlier values remain.
    if (startFilesFit(file, exe)) {
        startFile = file;
        startExe = exe;
    }
}


bool findOwnDirectory(char* destination) {
    // Emptied first, so each early true return leaves an empty directory.
    destination[0] = 0;
    const char* path = platform::ownPath().programPath();
    if (path == nullptr) {
        return true;
    }
    const char* lastSep = std::strrchr(path, platform::hostSeparator);
    if (lastSep == nullptr) {
        return true;
    }
    // The length includes the separator: with lastSep at offset 6, dirLength is 7.
    const std::size_t dirLength = static_cast<std::size_t>(lastSep - path) + 1;
    // Room is reserved for exeName, so the append in startProgram stays within ownPathSize.
    if (dirLength + sizeof(exeName) > ownPathSize) {
        return false;
    }
    std::memcpy(destination, path, dirLength);
    destination[dirLength] = 0;
    return true;
}

void setUpVideo() {
    // Monochrome output loses the Colours entry and sets the four interface entries to fixed
    // attributes.
    if (platform::console().monochrome()) {
        coloursMenuItem().flags &= static_cast<std::uint16_t>(~itemFlag::selectable);
        Palette[highlightEntry] = 0x70;
        Palette[staticEntry] = 0x07;
        Palette[selectableEntry] = 0x0F;
        Palette[frameEntry] = 0x0F;
    }
    clearScreen();
    setCursorShape(insertMode);
    // Row 25 is past row 24, the last row that clearScreen draws.
    setCursorPos(25, 0);
}

void exitProgram() {
    platform::console().endProgram();
    // abort is reached only if endProgram returns, which keeps the noreturn declaration true.
    std::abort();  // endProgram does not come back
}

void resetProgramState() {
    resetStartFiles();
    resetScreen();
    resetWindows();
    resetMainMenu();
    resetEditor();
    resetErrorBox();
    resetConfigFiles();
    resetPatch();
    resetWorkingRecord();
    resetKeptRecord();
    resetBinding();
    resetScreenPage();
    resetDebuggingPage();
    resetIrqBaseSelector();
    resetColoursPage();
    resetDirectoryPage();
    resetDefaultsPage();
    resetKeysWindow();
    resetCommandKeys();
    resetBreakKeyCapture();
}

void startProgram(const ConfigRecord& initial) {
    if (startExe != nullptr) {
        copyString(startExe, exePath);
    } else {
        // A directory too long to hold offers no name at all: a bare
        // "KQV.EXE" would name the one in the current directory.
        if (findOwnDirectory(exePath)) {
            // Runs only when the directory fits, as an empty result still does, so a path too long
            // leaves exePath empty.
            appendString(exePath, exeName);
        }
    }
    setUpVideo();
    adoptRecord(initial);
    keepRecord();
    // Registers recordChanged so the platform can check for unsaved changes.
    platform::setUnsavedCheck(recordChanged);
    pushWindow(MainWindow);
}

void runProgram() {
    // The start file is loaded after start-up, so its record replaces the default one. It sets
    // exePath only when no executable was named.
    startProgram(defaultRecord);
    if (startFile != nullptr) {
        loadStartFile();
    }
    runMenu();
    exitProgram();
}

}  // namespace kqv
