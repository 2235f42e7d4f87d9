/*
 * Asks before the working record goes back to defaultRecord. Yes adopts defaultRecord, bringing
 * every shown value into line, and closes the dialog; No only closes it.
 */
#include "screen/pages/defaults_page.h"

#include <algorithm>
#include <iterator>

#include "core/record/record.h"
#include "screen/pages/all_settings.h"
#include "screen/pages/dialog_texts.h"

namespace kqv {

namespace {

void restoreDefaults() {
    // The record and every shown value are brought into line before the dialog closes.
    adoptRecord(defaultRecord);
    popWindow();
}

void keepRecord() { popWindow(); }

constexpr auto initialDefaultsItems = yesNoItems(" This will reset all default values", "      Do you wish to continue?",
                                                 35, restoreDefaults, keepRecord);

ItemRec defaultsItems[std::size(initialDefaultsItems)];

}  // namespace

WindowRec DefaultsWindow{14, 7, 36, 5, defaultsItems, nullptr};

void resetDefaultsPage() {
    restoreItems(defaultsItems, initialDefaultsItems);
    DefaultsWindow.current = nullptr;
}

}  // namespace kqv
