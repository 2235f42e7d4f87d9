#include "screen/pages/defaults_page.h"

#include <algorithm>
#include <iterator>

#include "core/record/record.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/dialog_texts.h"

namespace kqv {

namespace {

void restoreDefaults() {
    adoptRecord(defaultRecord);
    popWindow();
}

void keepRecord() { popWindow(); }

constexpr ItemRec initialDefaultsItems[] = {
    {0, 1, 1, 35, " This will reset all default values", nullptr, 0},
    {0, 1, 2, 35, "      Do you wish to continue?", nullptr, 0},
    {itemFlag::selectable, 14, 3, answerWidth, yesText, restoreDefaults, 0},
    {itemFlag::selectable, 14, 4, answerWidth, noText, keepRecord, 0},
    endItem,
};

ItemRec defaultsItems[std::size(initialDefaultsItems)];

}  // namespace

WindowRec DefaultsWindow{14, 7, 36, 5, defaultsItems, nullptr};

void resetDefaultsPage() {
    restoreItems(defaultsItems, initialDefaultsItems);
    DefaultsWindow.current = nullptr;
}

}  // namespace kqv
