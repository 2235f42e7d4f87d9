/*
 * Reads and writes one setting in a record according to its field kind: a whole byte, a whole
 * word, or masked bits of a word.
 */
#include "core/record/settings.h"


namespace kqv {

std::uint16_t settingValue(const ConfigRecord& r, const Setting& s) {
    switch (s.kind) {
        case FieldKind::byte:
            return r.byte(s.offset);
        case FieldKind::word:
            return r.word(s.offset);
        case FieldKind::bits:
            break;
    }
    // The bits stay in position, unshifted, matching the option table values.
    return static_cast<std::uint16_t>(r.word(s.offset) & s.mask);
}

void storeSetting(ConfigRecord& r, const Setting& s, std::uint16_t value) {
    switch (s.kind) {
        case FieldKind::byte:
            r.setByte(s.offset, static_cast<std::uint8_t>(value & 0xFF));
            return;
        case FieldKind::word:
            r.setWord(s.offset, value);
            return;
        case FieldKind::bits:
            break;
    }
    const std::uint16_t field = r.word(s.offset);
    // Clears the field and then ORs value in, so value must lie within the mask.
    r.setWord(s.offset, static_cast<std::uint16_t>((field & ~s.mask) | value));
}

}  // namespace kqv
