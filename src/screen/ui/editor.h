#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/input/keycodes.h"

namespace kqv {

// The line editor's buffer: while editing, the text, the fill code and a
// zero byte; after Enter, the plain zero-terminated text.
constexpr std::size_t editBufferSize = 80;
// The longest text that fits with its fill code and terminator.
constexpr std::size_t editMaxText = editBufferSize - 2;

extern char editBuffer[editBufferSize];
extern std::uint16_t editEnd;    // length of the text
extern std::uint16_t editPos;    // edit cursor, 0 to editEnd
extern std::uint16_t editLimit;  // the field's width

// An editor key action; true when editing ends.
using EditAction = bool (*)();

struct EditKeyPair {
    KeyCode key;
    EditAction action;
};

// One table of editor keys; a key not found is looked up in the next table.
struct EditKeyTable {
    const EditKeyPair* pairs;
    const EditKeyPair* pairsEnd;
    const EditKeyTable* next;
};

extern const EditKeyTable EditKeys;

// Edits the current item of the current window as a field, starting from
// initial. True when the text was accepted with Enter (it is then in
// editBuffer), false on Esc. A text longer than editMaxText is not offered:
// the field then starts empty.
bool editLine(const char* initial);

void resetEditor();

}  // namespace kqv
