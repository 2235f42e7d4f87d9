// Terminal bytes to keys and mouse events. The input picks a terminal
// flavour and carries three parts: bytes of any kind, a control sequence
// built from its bytes (the decoder's forms and the kitty protocol's CSI u
// among them), and more bytes. Checked: a key or mouse event comes only
// with the byte that finishes its sequence, a key never as 0, a mouse event
// well formed; after a wait or a reset the decoder is as new; every code
// page 437 character typed as UTF-8 comes back as itself; a key from the
// keypad is told as one of the PC keypad's keys; kitty events come
// out as set-1 bytes only once complete, and a release as the press's breaks
// (Pause, sent whole on the press, neither repeats nor has a release).
#include <algorithm>
#include <utility>

#include "fuzz_support.h"
#include "platform/input/key_decoder.h"
#include "platform/input/kitty_keys.h"
#include "platform/output/cp437.h"

using namespace kqv;
using namespace kqv::platform;
using kqv::fuzz::Bytes;

namespace {

// A key, or with key 0 a mouse event packed into where.
struct Step {
    KeyCode key;
    std::uint8_t mods;
    std::uint32_t where = 0;
};

std::vector<Step> drain(KeyDecoder& d) {
    std::vector<Step> out;
    while (d.hasInput()) {
        const bool keyQueued = d.hasKey();
        const InputEvent e = d.takeInput();
        if (e.isMouse()) {
            // A button pressed or let go names its button; a wheel step none.
            const MouseEvent& m = e.mouse;
            const bool wheel = m.action == MouseEvent::Action::wheelUp || m.action == MouseEvent::Action::wheelDown;
            FUZZ_CHECK(wheel == (m.button == MouseEvent::Button::none));
            FUZZ_CHECK(d.takenMods() == 0 && d.takenPad().make == 0);
            out.push_back({0, 0,
                           static_cast<std::uint32_t>(static_cast<int>(m.action) << 24 |
                                                      static_cast<int>(m.button) << 16 | m.row << 8 | m.col)});
            continue;
        }
        FUZZ_CHECK(keyQueued);
        const KeyCode k = e.key;
        FUZZ_CHECK(k != 0);
        // A keypad key is one of the PC keypad's: * and the block 47h-53h
        // plain, / and Enter with the E0h prefix.
        const keys::PadKey pad = d.takenPad();
        FUZZ_CHECK(pad.make == 0 || (pad.grey ? pad.make == 0x35 || pad.make == 0x1C
                                              : pad.make == 0x37 || (pad.make >= 0x47 && pad.make <= 0x53)));
        out.push_back({k, d.takenMods()});
    }
    return out;
}

void feedAll(KeyDecoder& d, const Bytes& bytes) {
    for (std::uint8_t b : bytes) {
        d.feed(b);
        drain(d);
    }
}

void putUtf8(Bytes& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
}

// A printable code page 437 character (20h-7Eh, 80h-FFh) typed on a decoder
// that holds nothing comes back as itself, and alone.
void checkTyped(KeyDecoder& d, std::uint8_t c) {
    if (c < 0x20 || c == 0x7F) {
        return;
    }
    Bytes typed;
    putUtf8(typed, c < 0x80 ? static_cast<char32_t>(c) : cp437ToUnicode(c));
    std::vector<Step> keys;
    for (std::uint8_t b : typed) {
        d.feed(b);
        for (const Step& s : drain(d)) {
            keys.push_back(s);
        }
    }
    FUZZ_CHECK(keys.size() == 1 && keys[0].key == c);
    FUZZ_CHECK(d.waitMs() == -1);
}

// A control sequence from the input's bytes: ESC, then '[' or 'O', optional
// parameter bytes (digits, ';', ':', a private marker), a final byte. The
// Linux console's ESC [ [ letter is a form of its own.
Bytes sequenceFrom(kqv::fuzz::Input& in) {
    static constexpr char params[] = "0123456789;:;1?>=<";
    Bytes s{0x1B};
    const std::uint8_t kind = in.byte();
    s.push_back((kind & 1) != 0 ? 'O' : '[');
    if ((kind & 6) == 6 && s[1] == '[') {
        s.push_back('[');
        s.push_back(static_cast<std::uint8_t>('A' + in.byte() % 26));
        return s;
    }
    const std::size_t count = in.byte() % 12;
    for (std::size_t i = 0; i < count; ++i) {
        s.push_back(static_cast<std::uint8_t>(params[in.byte() % (sizeof params - 1)]));
    }
    std::uint8_t final = static_cast<std::uint8_t>(0x40 + in.byte() % 0x3F);
    if (final == '[') {
        final = 'u';
    }
    s.push_back(final);
    if (s[1] == '[' && count == 0 && final == 'M') {
        // A mouse report in the X10 form: three bytes of any value follow.
        for (int i = 0; i < 3; ++i) {
            s.push_back(in.byte());
        }
    }
    return s;
}

// The decoder holds a sequence without a key until its final byte; that
// byte gives at most one key, and then nothing is held.
void checkSequence(KeyDecoder& d, const Bytes& seq) {
    for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
        d.feed(seq[i]);
        FUZZ_CHECK(!d.hasInput());
        FUZZ_CHECK(d.waitMs() >= 0);
    }
    d.feed(seq.back());
    FUZZ_CHECK(drain(d).size() <= 1);
    FUZZ_CHECK(d.waitMs() == -1);
}

Bytes translate(kitty::Translator& t, const Bytes& bytes, bool onlyAtEnd) {
    Bytes out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        t.feed(bytes[i]);
        FUZZ_CHECK(!onlyAtEnd || i + 1 == bytes.size() || !t.hasByte());
        while (t.hasByte()) {
            out.push_back(t.takeByte());
        }
    }
    return out;
}

// Key strokes of set-1 bytes: each an optional E0h and a code, released
// ones with bit 7 set; in order, so that a release may reverse them.
std::vector<std::pair<bool, std::uint8_t>> strokes(const Bytes& bytes) {
    std::vector<std::pair<bool, std::uint8_t>> out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const bool grey = bytes[i] == 0xE0 && i + 1 < bytes.size();
        out.emplace_back(grey, bytes[grey ? ++i : i]);
    }
    return out;
}

// A kitty key event (number, modifiers, event type) as press, repeat and
// release: nothing before its last byte, the repeat as the press, and the
// release as the press's keys with their break codes.
void checkKittyEvent(kqv::fuzz::Input& in) {
    const std::uint32_t number = in.byte() < 128 ? in.byte() : 57344u + in.byte();
    const unsigned mods = 1 + in.byte() % 16;
    const char finals[] = "u~ABCDEFHPQRS";
    const char final = finals[in.byte() % (sizeof finals - 1)];
    auto event = [&](int type) {
        const std::string text = "\x1b[" + std::to_string(number) + ";" + std::to_string(mods) + ":" +
                                 std::to_string(type) + final;
        return Bytes(text.begin(), text.end());
    };
    kitty::Translator t;
    const Bytes press = translate(t, event(1), true);
    const Bytes repeat = translate(t, event(2), true);
    const Bytes release = translate(t, event(3), true);
    // Pause does not repeat, as on a PC keyboard; every other key does.
    const bool pause = kitty::pcKeyOf(number, static_cast<std::uint8_t>(final)).make == kitty::pauseKey;
    FUZZ_CHECK(pause ? repeat.empty() : repeat == press);
    if (press.empty() || release.empty()) {
        return;
    }
    auto made = strokes(press);
    auto broken = strokes(release);
    for (auto& s : made) {
        FUZZ_CHECK((s.second & 0x80) == 0);
        s.second |= 0x80;
    }
    std::sort(made.begin(), made.end());
    std::sort(broken.begin(), broken.end());
    FUZZ_CHECK(made == broken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kqv::fuzz::Input in(data, size);
    const std::uint8_t setup = in.byte();
    const auto flavour = static_cast<TerminalFlavour>(setup % 3);
    const std::uint8_t typed = in.byte();
    const Bytes noise = in.take(in.byte());

    // Any bytes, then the waits expire: nothing is held any more, and a
    // character typed now is itself.
    KeyDecoder d(flavour);
    d.setEscWait(setup * 40);
    FUZZ_CHECK(d.escWait() >= 0 && d.escWait() <= KeyDecoder::maxEscWaitMs);
    feedAll(d, noise);
    for (int waits = 0; d.waitMs() >= 0; ++waits) {
        FUZZ_CHECK(waits < 2);  // an Esc waits twice: for a second Esc, then for the rest
        d.waitExpired();
    }
    drain(d);
    FUZZ_CHECK(d.waitMs() == -1);
    checkTyped(d, typed);

    // A sequence, after the same noise cut off by a reset.
    feedAll(d, noise);
    d.reset();
    FUZZ_CHECK(!d.hasInput());
    checkSequence(d, sequenceFrom(in));
    checkKittyEvent(in);

    // After a reset the decoder behaves as a new one, byte for byte.
    const Bytes more = in.rest();
    feedAll(d, noise);
    d.reset();
    KeyDecoder fresh(flavour);
    fresh.setEscWait(d.escWait());
    for (std::size_t i = 0; i <= more.size(); ++i) {
        if (i < more.size()) {
            d.feed(more[i]);
            fresh.feed(more[i]);
        } else {
            d.waitExpired();
            fresh.waitExpired();
        }
        FUZZ_CHECK(d.waitMs() == fresh.waitMs());
        const std::vector<Step> a = drain(d);
        const std::vector<Step> b = drain(fresh);
        FUZZ_CHECK(a.size() == b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            FUZZ_CHECK(a[k].key == b[k].key && a[k].mods == b[k].mods && a[k].where == b[k].where);
        }
    }

    // The kitty translation takes any bytes without overrunning its queue.
    kitty::Translator t;
    translate(t, more, false);
    kitty::QueryReply reply;
    for (std::uint8_t b : more) {
        if (reply.feed(b)) {
            FUZZ_CHECK(reply.complete());
        }
    }
    return 0;
}
