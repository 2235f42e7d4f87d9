#include "screen/ui/editor.h"

#include <cstring>
#include <iterator>

#include "core/text/strings.h"
#include "screen/ui/mouse_clicks.h"
#include "screen/ui/screen.h"
#include "screen/ui/window.h"

namespace kqv {

char editBuffer[editBufferSize] = {};
std::uint16_t editEnd = 0;
std::uint16_t editPos = 0;
std::uint16_t editLimit = 0;

namespace {

// Removes the character at editPos; everything after it, the fill code and
// the terminator included, moves one place left.
void removeAtPos() {
    std::memmove(editBuffer + editPos, editBuffer + editPos + 1,
                 static_cast<std::size_t>(editEnd - editPos) + 1);
    --editEnd;
}

bool cancelEdit() { return true; }

bool cursorLeft() {
    if (editPos > 0) {
        --editPos;
    }
    return false;
}

bool cursorRight() {
    if (editPos < editEnd) {
        ++editPos;
    }
    return false;
}

bool deleteChar() {
    if (editPos < editEnd) {
        removeAtPos();
    }
    return false;
}

bool toggleInsert() {
    insertMode ^= 1;
    setCursorShape(insertMode);
    return false;
}

bool deleteBack() {
    if (editPos > 0) {
        --editPos;
        removeAtPos();
    }
    return false;
}

bool cursorHome() {
    editPos = 0;
    return false;
}

bool cursorEnd() {
    editPos = editEnd;
    return false;
}

constexpr EditKeyPair editKeyPairs[] = {
    {key::esc, cancelEdit},     {key::left, cursorLeft},  {key::right, cursorRight},
    {key::del, deleteChar},     {key::ins, toggleInsert}, {key::backspace, deleteBack},
    {key::home, cursorHome},    {key::end, cursorEnd},
};

EditAction findAction(KeyCode k) {
    for (const EditKeyTable* table = &EditKeys; table != nullptr; table = table->next) {
        for (const EditKeyPair* pair = table->pairs; pair != table->pairsEnd; ++pair) {
            if (pair->key == k) {
                return pair->action;
            }
        }
    }
    return nullptr;
}

// Length of initial if it fits the buffer, or -1.
int fittingLength(const char* initial) {
    for (std::size_t n = 0; n <= editMaxText; ++n) {
        if (initial[n] == 0) {
            return static_cast<int>(n);
        }
    }
    return -1;
}

// span: the cells the field covers, its width or the longer starting text.
void showField(const WindowRec& w, const ItemRec& field, std::uint16_t span) {
    moveTo(field.row, field.col);
    // The text may come from outside (a file name, a stored directory): its
    // bytes are shown as glyphs, never taken as attribute or fill codes.
    // Blanks run to the end of the span, so that a character deleted from
    // a starting text longer than the field does not stay on the screen.
    drawPlain(highlightEntry, editBuffer, editEnd, span);
    // A text longer than the rest of the row runs on to the next row, and
    // so does the cursor that follows it.
    const unsigned col = w.col + field.col + editPos;
    setCursorPos(static_cast<std::uint8_t>(w.row + field.row + col / 80),
                 static_cast<std::uint8_t>(col % 80));
}

// A click on the field's cells moves the edit cursor there, at most to
// the end of the text; true when it did.
bool clickInField(const platform::MouseEvent& m, const WindowRec& w, const ItemRec& field, std::uint16_t span) {
    if (!m.pressed(platform::MouseEvent::Button::left)) {
        return false;
    }
    // The field's cells run on to the next row as showField draws them.
    const int start = (w.row + field.row) * 80 + w.col + field.col;
    const int at = m.row * 80 + m.col - start;
    if (m.col >= 80 || at < 0 || at >= span) {
        return false;
    }
    editPos = static_cast<std::uint16_t>(at < editEnd ? at : editEnd);
    return true;
}

void typeChar(char c) {
    if (editEnd >= editLimit) {
        return;
    }
    if (insertMode == 0 && editPos < editEnd) {
        editBuffer[editPos++] = c;
        return;
    }
    std::memmove(editBuffer + editPos + 1, editBuffer + editPos,
                 static_cast<std::size_t>(editEnd - editPos) + 2);
    editBuffer[editPos] = c;
    ++editEnd;
    ++editPos;
}

}  // namespace

const EditKeyTable EditKeys{editKeyPairs, editKeyPairs + std::size(editKeyPairs), nullptr};

bool editLine(const char* initial) {
    const int length = fittingLength(initial);
    if (length < 0) {
        editBuffer[0] = 0;
    } else {
        copyString(initial, editBuffer);
    }
    editEnd = editPos = static_cast<std::uint16_t>(length < 0 ? 0 : length);
    editBuffer[editEnd] = static_cast<char>(fillCode);
    editBuffer[editEnd + 1] = 0;

    const WindowRec& w = *currentWindow;
    const ItemRec& field = *w.current;
    // The buffer holds at most editMaxText characters, whatever the width.
    editLimit = field.width < editMaxText ? field.width : static_cast<std::uint16_t>(editMaxText);
    setOrigin(w.row, w.col);
    const std::uint16_t span = field.width > editEnd ? field.width : editEnd;

    bool accepted = false;
    bool draw = true;
    for (;;) {
        if (draw) {
            showField(w, field, span);
        }
        const platform::InputEvent in = readInput();
        if (in.isMouse() && !isEscClick(in.mouse)) {
            draw = clickInField(in.mouse, w, field, span);
            continue;
        }
        const KeyCode k = in.isMouse() ? key::esc : in.key;
        draw = true;
        if (const EditAction action = findAction(k)) {
            if (action()) {
                break;
            }
            continue;
        }
        const auto ch = static_cast<std::uint8_t>(k & 0xFF);
        if (ch == 0) {
            draw = false;
        } else if (k == key::enter) {
            editBuffer[editEnd] = 0;
            accepted = true;
            break;
        } else if (ch < 0x20) {
            draw = false;
        } else {
            typeChar(static_cast<char>(ch));
        }
    }
    setCursorPos(25, 0);
    return accepted;
}

void resetEditor() {
    std::memset(editBuffer, 0, sizeof editBuffer);
    editEnd = 0;
    editPos = 0;
    editLimit = 0;
}

}  // namespace kqv
