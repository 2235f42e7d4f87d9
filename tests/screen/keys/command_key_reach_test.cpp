// Every key that can be a command key must arrive from a real terminal. The
// byte forms below are what common terminals send (xterm modifier
// parameters, ESC-prefixed and meta-bit Alt, control bytes, SS3 keypad keys,
// the Linux console's own forms); each must decode to its key, and together
// they must reach every named key except those no terminal can send.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/input/key_decoder.h"
#include "screen/keys/command_keys.h"

namespace kqv::test {
namespace {

using platform::KeyDecoder;
using platform::TerminalFlavour;

struct Form {
    std::string bytes;
    KeyCode expected;
    TerminalFlavour flavour = TerminalFlavour::xterm;
};

std::vector<KeyCode> decode(const Form& f) {
    KeyDecoder d(f.flavour);
    std::vector<KeyCode> out;
    for (unsigned char b : f.bytes) {
        d.feed(b);
    }
    d.waitExpired();
    while (d.hasKey()) {
        out.push_back(d.takeKey());
    }
    return out;
}

std::string shown(const std::string& bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, b > 0x20 && b < 0x7F ? "%c" : "<%02X>", b);
        s += buf;
    }
    return s;
}

constexpr KeyCode scan(int s) { return static_cast<KeyCode>(s << 8); }

const std::string esc = "\x1b";
const std::string csi = "\x1b[";
const std::string ss3 = "\x1bO";

// The code named "Alt+" and the character, found by its name.
KeyCode altCharacterCode(char c) {
    const std::string name = std::string("Alt+") + static_cast<char>(std::toupper(c));
    for (std::size_t s = 0; s < extendedKeyCount; ++s) {
        if (ExtendedKeyNames[s] != nullptr && name == ExtendedKeyNames[s]) {
            return scan(static_cast<int>(s));
        }
    }
    return 0;
}

std::vector<Form> terminalForms() {
    std::vector<Form> forms;
    // Control characters, as typed with Ctrl (Ctrl+6 and Ctrl+- are 1Eh, 1Fh).
    for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
        forms.push_back({std::string(1, static_cast<char>(c->code)), c->code});
    }
    // Alt with a character key: ESC before it, or the meta bit.
    for (char c : std::string("qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./1234567890-=")) {
        forms.push_back({esc + c, altCharacterCode(c)});
        forms.push_back({std::string(1, static_cast<char>(c | 0x80)), altCharacterCode(c)});
    }
    forms.push_back({esc + "\x7f", scan(0x0E)});  // Alt+BackSpace
    forms.push_back({esc + "\r", scan(0x1C)});    // Alt+Enter
    forms.push_back({"\x9b", scan(0x01)});        // Alt+Esc, meta bit
    forms.push_back({esc + esc, scan(0x01)});     // Alt+Esc, Esc prefix
    forms.push_back({csi + "27;3;27~", scan(0x01)});
    forms.push_back({csi + "Z", scan(0x0F)});     // Shift+Tab
    forms.push_back({esc + "\t", scan(0x0F), TerminalFlavour::linuxConsole});
    forms.push_back({esc + "\t", scan(0xA5)});    // Alt+Tab
    forms.push_back({csi + "27;5;9~", scan(0x94)});  // Ctrl+Tab, modifyOtherKeys
    forms.push_back({csi + "9;5u", scan(0x94)});     // Ctrl+Tab, CSI u

    // Function keys plain, with Shift, Ctrl and Alt (modifier 2, 5, 3).
    const char* tilde[] = {"15", "17", "18", "19", "20", "21", "23", "24"};
    struct Mod {
        const char* param;
        int f1, f11;  // scan codes of F1 and F11 with this modifier
    };
    const Mod mods[] = {{"", 0x3B, 0x85}, {"2", 0x54, 0x87}, {"5", 0x5E, 0x89}, {"3", 0x68, 0x8B}};
    for (const Mod& m : mods) {
        const std::string p = m.param;
        for (int i = 0; i < 12; ++i) {
            const KeyCode code = scan(i < 10 ? m.f1 + i : m.f11 + i - 10);
            if (i < 4) {
                forms.push_back({p.empty() ? ss3 + "PQRS"[i] : csi + "1;" + p + "PQRS"[i], code});
            } else {
                forms.push_back({csi + tilde[i - 4] + (p.empty() ? "" : ";" + p) + "~", code});
            }
        }
    }
    for (int i = 0; i < 5; ++i) {  // the Linux console's F1-F5
        forms.push_back({csi + "[" + "ABCDE"[i], scan(0x3B + i), TerminalFlavour::linuxConsole});
    }

    // The cursor block with Ctrl and with Alt.
    struct Cursor {
        std::string key;  // the sequence after CSI, with %s for the modifier
        int ctrl, alt;
    };
    const Cursor cursor[] = {
        {"1;%sA", 0x8D, 0x98}, {"1;%sB", 0x91, 0xA0}, {"1;%sD", 0x73, 0x9B}, {"1;%sC", 0x74, 0x9D},
        {"1;%sH", 0x77, 0x97}, {"1;%sF", 0x75, 0x9F}, {"5;%s~", 0x84, 0x99}, {"6;%s~", 0x76, 0xA1},
        {"2;%s~", 0x92, 0xA2}, {"3;%s~", 0x93, 0xA3}, {"1;%sE", 0x8F, 0},
    };
    for (const Cursor& c : cursor) {
        const auto at = c.key.find("%s");
        forms.push_back({csi + c.key.substr(0, at) + "5" + c.key.substr(at + 2), scan(c.ctrl)});
        if (c.alt != 0) {
            forms.push_back({csi + c.key.substr(0, at) + "3" + c.key.substr(at + 2), scan(c.alt)});
        }
    }

    // Keypad keys in application mode with Ctrl and Alt.
    struct Pad {
        char final;
        int ctrl, alt;
    };
    const Pad pads[] = {{'j', 0x96, 0x37}, {'m', 0x8E, 0x4A}, {'k', 0x90, 0x4E}, {'o', 0x95, 0xA4},
                        {'M', 0, 0xA6}};
    for (const Pad& p : pads) {
        if (p.ctrl != 0) {
            forms.push_back({ss3 + "5" + p.final, scan(p.ctrl)});
        }
        forms.push_back({ss3 + "3" + p.final, scan(p.alt)});
    }
    // Ctrl with the keypad's digits and point, and the CSI form of the keypad.
    const char* digits = "pqrstuvwxyn";
    const int ctrlDigits[] = {0x92, 0x75, 0x91, 0x76, 0x73, 0x8F, 0x74, 0x77, 0x8D, 0x84, 0x93};
    for (int i = 0; i < 11; ++i) {
        forms.push_back({ss3 + "1;5" + digits[i], scan(ctrlDigits[i])});
    }
    forms.push_back({csi + "1;5j", scan(0x96)});
    forms.push_back({csi + "1;3o", scan(0xA4)});
    return forms;
}

TEST(CommandKeyReach, EveryNamedKeyArrivesFromATerminal) {
    std::set<KeyCode> reached;
    for (const Form& f : terminalForms()) {
        SCOPED_TRACE(shown(f.bytes));
        ASSERT_NE(f.expected, 0);
        EXPECT_EQ(decode(f), std::vector<KeyCode>{f.expected});
        reached.insert(f.expected);
    }

    std::set<KeyCode> named;
    for (std::size_t s = 0; s < extendedKeyCount; ++s) {
        if (ExtendedKeyNames[s] != nullptr) {
            named.insert(scan(static_cast<int>(s)));
        }
    }
    for (const ControlKeyName* c = ControlKeyNames.data(); c->code != key::endOfList; ++c) {
        named.insert(c->code);
    }

    std::set<KeyCode> missing;
    for (KeyCode k : named) {
        if (reached.count(k) == 0) {
            missing.insert(k);
        }
    }
    // Ctrl+PrintScreen: terminals do not report PrintScreen. 9Eh: no key
    // gives it (Alt+End is 9Fh); its name stays for records that hold it.
    EXPECT_EQ(missing, (std::set<KeyCode>{scan(0x72), scan(0x9E)}));
    for (KeyCode k : reached) {
        EXPECT_EQ(named.count(k), 1u) << std::hex << k;
    }
}

}  // namespace
}  // namespace kqv::test
