// The line editor against a small model of its rules. The input gives the
// field's width, a starting text of any bytes and a stream of keys; the
// field is edited again and again (the mode carries over) until the keys
// run out. Checked at every frame and at the end of each edit: text, cursor
// and mode as the model has them; the text shown as its glyphs in the
// highlight, blanks after it, and nothing drawn outside the field.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "screen/shell/startup.h"
#include "screen/ui/editor.h"
#include "screen/ui/screen.h"
#include "screen/ui/window.h"

using namespace kqv;

namespace {

constexpr unsigned windowRow = 2, windowCol = 1, fieldRow = 3, fieldCol = 1;

// The editor's rules, written out plainly.
struct Model {
    std::string text;
    std::size_t pos = 0;
    std::size_t limit = 0;
    int insert = 0;
    bool done = false;
    bool accepted = false;

    void start(const std::string& initial, std::size_t width) {
        text = initial.size() <= editMaxText ? initial : std::string();
        pos = text.size();
        limit = std::min<std::size_t>(width, editMaxText);
        done = accepted = false;
    }
    void key(KeyCode k) {
        switch (k) {
            case key::esc: done = true; return;
            case key::left: pos -= pos > 0 ? 1 : 0; return;
            case key::right: pos += pos < text.size() ? 1 : 0; return;
            case key::del: if (pos < text.size()) text.erase(pos, 1); return;
            case key::ins: insert ^= 1; return;
            case key::backspace: if (pos > 0) text.erase(--pos, 1); return;
            case key::home: pos = 0; return;
            case key::end: pos = text.size(); return;
            case key::enter: done = accepted = true; return;
            default: break;
        }
        const auto ch = static_cast<char>(k & 0xFF);
        if ((k & 0xFF) < 0x20 || text.size() >= limit) {
            return;
        }
        if (insert == 0 && pos < text.size()) {
            text[pos++] = ch;
        } else {
            text.insert(pos++, 1, ch);
        }
    }
};

Model model;
std::vector<std::uint16_t> keys;
kqv::fuzz::PlayedConsole console;
std::size_t applied = 0;      // keys the model has taken
std::size_t fieldWidth = 0;
std::size_t fieldSpan = 0;    // cells the field may cover: its width, or a longer starting text
std::array<std::uint8_t, platform::videoBytes> before{};

void catchUp() {
    const auto read = static_cast<std::size_t>(console.next - keys.data());
    while (applied < read && !model.done) {
        model.key(keys[applied++]);
    }
}

void checkState() {
    FUZZ_CHECK(editEnd == model.text.size());
    FUZZ_CHECK(editPos == model.pos);
    FUZZ_CHECK(std::memcmp(editBuffer, model.text.data(), model.text.size()) == 0);
    FUZZ_CHECK(insertMode == model.insert);
    FUZZ_CHECK(hardwareCursor.shape == CursorShapes[model.insert]);
}

void onFrame(const std::uint8_t* cells, const platform::CursorState& cursor) {
    catchUp();
    checkState();
    const unsigned start = ((windowRow + fieldRow) * 80 + windowCol + fieldCol) * 2;
    const unsigned stop = start + static_cast<unsigned>(fieldSpan) * 2;
    FUZZ_CHECK(std::memcmp(cells, before.data(), start) == 0);
    FUZZ_CHECK(std::memcmp(cells + stop, before.data() + stop, platform::videoBytes - stop) == 0);
    const std::uint8_t highlight = Palette[highlightEntry];
    for (std::size_t i = 0; i < fieldSpan; ++i) {
        FUZZ_CHECK(cells[start + i * 2 + 1] == highlight);
        const auto shown = i < model.text.size() ? static_cast<std::uint8_t>(model.text[i]) : ' ';
        FUZZ_CHECK(cells[start + i * 2] == shown);
    }
    const unsigned col = windowCol + fieldCol + static_cast<unsigned>(model.pos);
    FUZZ_CHECK(cursor.row == windowRow + fieldRow + col / 80 && cursor.col == col % 80);
}

// One key from one byte of input: the editor's keys and some it ignores,
// or the byte as a character.
KeyCode keyOf(std::uint8_t b) {
    static constexpr KeyCode special[] = {
        key::esc, key::left, key::right, key::del,  key::ins,   key::backspace, key::home, key::end,
        key::enter, key::up, 0x3B00,    key::tab,   0x000A,     0x1C0D,         0x0E08,    0x2D00,
    };
    return b < std::size(special) ? special[b] : b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kqv::fuzz::Input in(data, size);
    fieldWidth = 1 + in.byte() % 76;
    const bool startInInsert = (in.byte() & 1) != 0;
    std::string initial;
    for (const std::uint8_t b : in.take(in.byte() % 84)) {
        if (b == 0) {
            break;
        }
        initial.push_back(static_cast<char>(b));
    }
    keys.clear();
    // Sessions of a few hundred keys keep the runs fast.
    for (const std::uint8_t b : in.take(512)) {
        keys.push_back(keyOf(b));
    }

    platform::setConsole(console);
    console.onFrame = onFrame;
    console.play(keys);
    resetProgramState();
    model = Model{};
    applied = 0;
    if (startInInsert) {
        insertMode = 1;
        setCursorShape(1);
        model.insert = 1;
    }
    ItemRec items[] = {
        {0, 1, 1, 10, "Name:", nullptr, 0},
        {itemFlag::selectable | itemFlag::autoRun, fieldCol, fieldRow, static_cast<std::uint16_t>(fieldWidth), "",
         nullptr, 0},
        endItem,
    };
    WindowRec window{windowCol, windowRow, 77, 5, items, nullptr};
    pushWindow(window);
    std::string text = initial;
    try {
        for (;;) {
            before = video;
            model.start(text, fieldWidth);
            fieldSpan = std::max(fieldWidth, model.text.size());
            const bool accepted = editLine(text.c_str());
            catchUp();
            FUZZ_CHECK(model.done && accepted == model.accepted);
            FUZZ_CHECK(hardwareCursor.row == 25 && hardwareCursor.col == 0);
            FUZZ_CHECK(stackDepth() == 1);
            if (accepted) {
                checkState();
                FUZZ_CHECK(editBuffer[editEnd] == 0);
                text.assign(editBuffer, editEnd);
            }
        }
    } catch (const test::RunEnded&) {
    }
    return 0;
}
