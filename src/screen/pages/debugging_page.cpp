/*
 * Lays out the Debugging window's items. Keyboard keeper, PID switching and the expression
 * settings each get a label and value pair, stepped by settingHandler for its setting. The IRQ
 * base row's handler opens the base selector instead, and its value shows irqRangeText.
 * resetDebuggingPage copies the constant items back and clears the current selection.
 */
#include "screen/pages/debugging_page.h"

#include <algorithm>
#include <iterator>

#include "screen/items/binding.h"
#include "screen/items/setting_labels.h"
#include "screen/pages/irq_base_selector.h"
#include "screen/pages/page_items.h"

namespace kqv {

namespace {

using page::label, page::value, page::separator;

constexpr ItemRec initialDebuggingItems[] = {
    label(1, optionLabel<setting::keyboardKeeper>, settingHandler<setting::keyboardKeeper>),
    value(1),
    label(2, kindLabel<SettingKind::irqBase>, selectIrqBase),
    value(2, irqRangeText),
    label(3, optionLabel<setting::switchPid>, settingHandler<setting::switchPid>),
    value(3),
    separator(4),
    label(5, optionLabel<setting::exprLanguage>, settingHandler<setting::exprLanguage>),
    value(5),
    label(6, optionLabel<setting::defaultRadix>, settingHandler<setting::defaultRadix>),
    value(6),
    label(7, optionLabel<setting::exprFormat>, settingHandler<setting::exprFormat>),
    value(7),
    endItem,
};

ItemRec debuggingItems[std::size(initialDebuggingItems)];

}  // namespace

WindowRec DebuggingWindow{14, 1, 39, 8, debuggingItems, nullptr};

void resetDebuggingPage() {
    restoreItems(debuggingItems, initialDebuggingItems);
    DebuggingWindow.current = nullptr;
}

}  // namespace kqv
