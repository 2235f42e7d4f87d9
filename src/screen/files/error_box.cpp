#include "screen/files/error_box.h"

#include <iterator>

#include "core/files/file_access.h"

namespace kqv {

namespace {

void closeErrorBox() { popWindow(); }

constexpr ItemRec initialErrorItems[] = {
    {0, 1, 1, 10, "         !! Error !!        ", nullptr, 0},
    {0, 1, 2, 10, nullptr, nullptr, 0},
    {itemFlag::selectable, 12, 5, 5, "  Ok  ", closeErrorBox, 0},
    endItem,
};
ItemRec errorItems[std::size(initialErrorItems)];
ItemRec& messageItem = errorItems[1];

}  // namespace

WindowRec ErrorWindow{25, 8, 30, 7, errorItems, nullptr};

void showErrorBox(AttrText message) {
    messageItem.text = message;
    openWindow(ErrorWindow);
}

void resetErrorBox() {
    for (std::size_t i = 0; i < std::size(initialErrorItems); ++i) {
        errorItems[i] = initialErrorItems[i];
    }
    ErrorWindow.current = nullptr;
    setFileMessageSink(showErrorBox);
}

}  // namespace kqv
