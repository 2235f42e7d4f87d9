#include "screen/pages/debugging_page.h"

#include <algorithm>
#include <iterator>

#include "screen/items/binding.h"
#include "screen/pages/irq_base_selector.h"
#include "screen/pages/page_items.h"

namespace kqv {

namespace {

using page::label, page::value, page::separator, page::settingName;

constexpr ItemRec initialDebuggingItems[] = {
    label(1, settingName<"Keyboard Keeper">, settingHandler<setting::keyboardKeeper>),
    value(1),
    label(2, settingName<"PIC Keeper IRQ Base">, selectIrqBase),
    value(2, irqRangeText),
    label(3, settingName<"Switch DOS PID">, settingHandler<setting::switchPid>),
    value(3),
    separator(4),
    label(5, settingName<"Expression Language">, settingHandler<setting::exprLanguage>),
    value(5),
    label(6, settingName<"Default Radix">, settingHandler<setting::defaultRadix>),
    value(6),
    label(7, settingName<"Default Expression Format">, settingHandler<setting::exprFormat>),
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
