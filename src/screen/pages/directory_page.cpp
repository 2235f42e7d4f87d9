#include "screen/pages/directory_page.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/record/record.h"
#include "core/text/strings.h"
#include "screen/ui/editor.h"

namespace kqv {

namespace {

// The longest text the field takes into the editor: the 60 characters the
// editor accepts and the backslash it appends, which reaches the window's
// right border and no further. With the terminator it fits the 64-byte field.
// A longer or unterminated field (another tool may write one) is offered
// cut to this length.
constexpr std::size_t longestDir = 61;
static_assert(longestDir + 2 <= rec::installDirSize);

char* installDir() { return reinterpret_cast<char*>(&workingRecord.bytes[rec::installDir]); }

// The field as the window draws it when the stored text cannot be drawn
// safely: cut, terminated, attribute codes blanked. The editor draws over it
// at once.
char shownDir[longestDir + 1] = {};
char initialDir[longestDir + 1] = {};

constexpr ItemRec initialDirectoryItems[] = {
    {0, 1, 1, 60, "   Enter the path where KQV.EXE is installed (optional)", nullptr, 0},
    {itemFlag::selectable | itemFlag::autoRun, 1, 3, longestInstallDir, nullptr, editInstallDir, 0},
    endItem,
};

ItemRec directoryItems[std::size(initialDirectoryItems)];
ItemRec& directoryField() { return directoryItems[1]; }

// Copies at most longestDir characters of the field, terminated.
void copyCut(char* destination) {
    const char* field = installDir();
    std::size_t n = 0;
    while (n < longestDir && field[n] != 0) {
        destination[n] = field[n];
        ++n;
    }
    destination[n] = 0;
}

// The stored text ends within the editor's reach and holds neither an
// attribute switch, which would take its terminator as an argument, nor a
// fill code, which would blank the field and push the rest past it.
bool drawsSafely() {
    const char* field = installDir();
    for (std::size_t i = 0; i <= longestDir; ++i) {
        const auto c = static_cast<std::uint8_t>(field[i]);
        if (c == 0) {
            return true;
        }
        if (c == attrSwitch || c == fillCode) {
            return false;
        }
    }
    return false;
}

}  // namespace

WindowRec DirectoryWindow{14, 5, 60, 5, directoryItems, nullptr};

void openDirectoryPage() {
    if (drawsSafely()) {
        directoryField().text = installDir();
    } else {
        copyCut(shownDir);
        std::replace(std::begin(shownDir), std::end(shownDir), static_cast<char>(attrSwitch), ' ');
        std::replace(std::begin(shownDir), std::end(shownDir), static_cast<char>(fillCode), ' ');
        directoryField().text = shownDir;
    }
    openWindow(DirectoryWindow);
}

void editInstallDir() {
    copyCut(initialDir);
    if (!editLine(initialDir)) {
        popWindow();
        return;
    }
    char* field = installDir();
    char* end = copyString(editBuffer, field) - 1;
    if (end != field && end[-1] != '\\') {
        end[0] = '\\';
        end[1] = 0;
    }
}

void resetDirectoryPage() {
    restoreItems(directoryItems, initialDirectoryItems);
    directoryField().text = installDir();
    DirectoryWindow.current = nullptr;
    std::memset(shownDir, 0, sizeof shownDir);
    std::memset(initialDir, 0, sizeof initialDir);
}

}  // namespace kqv
