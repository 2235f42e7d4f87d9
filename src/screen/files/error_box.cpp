/*
 * Shows a one-line message in a modal box whose second item's text is replaced before the box
 * opens; the Ok item closes it with popWindow. showFileFailure turns a file outcome into its
 * screen message and shows nothing when the failure has none.
 */
#include "screen/files/error_box.h"

#include <iterator>

#include "screen/files/file_messages.h"

namespace kqv {

namespace {

void closeErrorBox() { popWindow(); }

// The title is as wide as the messages under it, which fill the box.
constexpr char errorTitle[] = "         !! Error !!        ";
static_assert(sizeof errorTitle == messageLength + 1);
constexpr char okText[] = "  Ok  ";
static_assert(sizeof okText == 7);

constexpr ItemRec initialErrorItems[] = {
    {0, 1, 1, 10, errorTitle, nullptr, 0},
    {0, 1, 2, 10, nullptr, nullptr, 0},
    {itemFlag::selectable, 12, 5, 5, okText, closeErrorBox, 0},
    endItem,
};
ItemRec errorItems[std::size(initialErrorItems)];
// This refers into errorItems, so showErrorBox changes the array that ErrorWindow draws.
ItemRec& messageItem = errorItems[1];

}  // namespace

WindowRec ErrorWindow{25, 8, 30, 7, errorItems, nullptr};

void showErrorBox(AttrText message) {
    messageItem.text = message;
    openWindow(ErrorWindow);
}

void showFileFailure(const FileOutcome& outcome) {
    if (const char* message = screenMessage(outcome.failure)) {
        showErrorBox(message);
    }
}

void resetErrorBox() {
    restoreItems(errorItems, initialErrorItems);
    ErrorWindow.current = nullptr;
}

}  // namespace kqv
