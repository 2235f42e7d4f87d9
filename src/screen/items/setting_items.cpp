#include "screen/items/setting_items.h"

#include <string_view>

namespace kqv {

namespace {

struct HandlerSetting {
    ItemHandler handler;
    const Setting* setting;
};

template <const Setting& S>
constexpr HandlerSetting bound() {
    return {&settingHandler<S>, &S};
}

// Every setting that is stepped by the common handler. Key Definitions has
// a handler of its own and is not listed.
constexpr HandlerSetting handledSettings[] = {
    bound<setting::keyboardKeeper>(), bound<setting::switchPid>(),
    bound<setting::exprLanguage>(),   bound<setting::defaultRadix>(),
    bound<setting::exprFormat>(),     bound<setting::screenHeight>(),
    bound<setting::restrictHeight>(), bound<setting::outputMode>(),
    bound<setting::swapMode>(),       bound<setting::swapType>(),
    bound<setting::paletteSaving>(),  bound<setting::completeSave>(),
    bound<setting::byteDecoding>(),   bound<setting::unassemblyCase>(),
    bound<setting::horizRegs>(),      bound<setting::vertRegs>(),
    bound<setting::onlineHelp>(),
};

// A table is usable when it has an entry, its labels are equally long and
// fit the value field, and (for a bit field) its values lie under the mask.
constexpr bool consistent(const Setting& s) {
    const OptionTable t = s.table;
    if (t[0].value == optionEnd) {
        return false;
    }
    const std::size_t length = std::string_view(t[0].label).size();
    for (std::size_t i = 0; t[i].value != optionEnd; ++i) {
        if (std::string_view(t[i].label).size() != length || length > maxLabelLength) {
            return false;
        }
        if (s.kind == FieldKind::bits && (t[i].value & ~s.mask) != 0) {
            return false;
        }
        if (s.kind == FieldKind::byte && t[i].value > 0xFF) {
            return false;
        }
    }
    return true;
}

constexpr bool allConsistent() {
    for (const HandlerSetting& h : handledSettings) {
        if (!consistent(*h.setting)) {
            return false;
        }
    }
    return consistent(setting::keySet);
}
static_assert(allConsistent());

}  // namespace

const Setting* settingOf(ItemHandler h) {
    if (h == nullptr) {
        return nullptr;
    }
    for (const HandlerSetting& entry : handledSettings) {
        if (entry.handler == h) {
            return entry.setting;
        }
    }
    return nullptr;
}

}  // namespace kqv
