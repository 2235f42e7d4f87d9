#include "screen/pages/screen_page.h"

#include <algorithm>
#include <iterator>

#include "screen/pages/page_items.h"

namespace kqv {

namespace {

using page::label, page::value, page::separator, page::settingName;

constexpr ItemRec initialScreenItems[] = {
    label(1, settingName<"Screen Height">, settingHandler<setting::screenHeight>),
    value(1),
    label(2, settingName<"Restrict Height changes">, settingHandler<setting::restrictHeight>),
    value(2),
    separator(3),
    label(4, settingName<"Default Output Mode">, settingHandler<setting::outputMode>),
    value(4),
    label(5, settingName<"Default Swapping Mode">, settingHandler<setting::swapMode>),
    value(5),
    label(6, settingName<"Default Swapping Type">, settingHandler<setting::swapType>),
    value(6),
    label(7, settingName<"VGA Palette Saving">, settingHandler<setting::paletteSaving>),
    value(7),
    label(8, settingName<"EGA/VGA Complete Save">, settingHandler<setting::completeSave>),
    value(8),
    separator(9),
    label(10, settingName<"Byte Decoding">, settingHandler<setting::byteDecoding>),
    value(10),
    label(11, settingName<"Unassembly Case">, settingHandler<setting::unassemblyCase>),
    value(11),
    label(12, settingName<"Horizontal Register Window">, settingHandler<setting::horizRegs>),
    value(12),
    label(13, settingName<"Vertical Register Window">, settingHandler<setting::vertRegs>),
    value(13),
    label(14, settingName<"Online Help">, settingHandler<setting::onlineHelp>),
    value(14),
    endItem,
};

ItemRec screenItems[std::size(initialScreenItems)];

}  // namespace

WindowRec ScreenWindow{14, 2, 37, 15, screenItems, nullptr};

void resetScreenPage() {
    restoreItems(screenItems, initialScreenItems);
    ScreenWindow.current = nullptr;
}

}  // namespace kqv
