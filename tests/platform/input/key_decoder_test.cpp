#include "platform/input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqv::platform {
namespace {

#define ESC "\x1b"

using Keys = std::vector<KeyCode>;

struct Case {
    std::string bytes;
    Keys keys;
};

void takeAll(KeyDecoder& d, Keys& out) {
    while (d.hasKey()) {
        out.push_back(d.takeKey());
    }
}

// Lets every wait the decoder asks for run out, as the read loop does when
// nothing more comes.
void waitOut(KeyDecoder& d, Keys& out) {
    while (d.waitMs() >= 0) {
        d.waitExpired();
    }
    takeAll(d, out);
}

// Feeds the bytes, lets the wait for more expire, and collects the keys.
Keys decode(const std::string& bytes, TerminalFlavour flavour = TerminalFlavour::xterm) {
    KeyDecoder d(flavour);
    Keys out;
    for (unsigned char b : bytes) {
        d.feed(b);
        takeAll(d, out);
    }
    waitOut(d, out);
    return out;
}

std::string show(const std::string& bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        char buf[8];
        std::snprintf(buf, sizeof buf, b >= 0x21 && b < 0x7F ? "%c" : "<%02X>", b);
        s += buf;
    }
    return s;
}

void expectAll(const std::vector<Case>& cases, TerminalFlavour flavour = TerminalFlavour::xterm) {
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.bytes));
        EXPECT_EQ(decode(c.bytes, flavour), c.keys);
    }
}

TEST(KeyDecoderTest, CharactersAndControlKeys) {
    expectAll({
        {"a", {0x0061}}, {"Z", {0x005A}}, {" ", {0x0020}}, {"~", {0x007E}},
        {"\r", {0x000D}}, {"\t", {0x0009}}, {"\n", {0x000A}},
        {"\x7f", {0x0008}}, {"\x08", {0x0008}},
        {"\x01", {0x0001}}, {"\x03", {0x0003}}, {"\x11", {0x0011}}, {"\x13", {0x0013}},
        {"\x1a", {0x001A}}, {"\x1c", {0x001C}}, {"\x1d", {0x001D}}, {"\x1e", {0x001E}},
        {"\x1f", {0x001F}}, {std::string(1, '\0'), {0x0300}},
        {ESC, {0x001B}},
        {"ab" ESC "[A" "c", {0x0061, 0x0062, 0x4800, 0x0063}},
    });
}

TEST(KeyDecoderTest, Utf8CharactersBecomeCodePage437) {
    expectAll({
        {"\xC3\xA9", {0x0082}},          // é
        {"\xC3\x9C", {0x009A}},          // Ü
        {"\xC3\x9F", {0x00E1}},          // ß
        {"\xC2\xA0", {0x00FF}},          // no-break space
        {"\xE2\x96\x91", {0x00B0}},      // light shade
        {"\xE2\x95\xAC", {0x00CE}},      // double cross
        {"\xCE\xB1" "x", {0x00E0, 'x'}}, // α
        // Not in the code page, or only as the glyph of a control byte.
        {"\xE2\x82\xAC", {}},            // €
        {"\xE2\x98\xBA", {}},            // ☺ (01h)
        {"\xE2\x8C\x82", {}},            // ⌂ (7Fh)
        {"\xF0\x9F\x98\x80" "b", {'b'}}, // emoji
        // Malformed: overlong, surrogate, truncated, stray continuation.
        {"\xE0\x80\x80" "b", {'b'}},
        {"\xED\xA0\x80" "b", {'b'}},
        {"\xE2\x96" "b", {'b'}},
        {"\xE2\x96", {}},
    });
}

TEST(KeyDecoderTest, AltWithEscPrefixAndMetaBit) {
    expectAll({
        {ESC "a", {0x1E00}}, {ESC "A", {0x1E00}}, {ESC "q", {0x1000}}, {ESC "p", {0x1900}},
        {ESC "s", {0x1F00}}, {ESC "l", {0x2600}}, {ESC "z", {0x2C00}}, {ESC "m", {0x3200}},
        {ESC "1", {0x7800}}, {ESC "9", {0x8000}}, {ESC "0", {0x8100}}, {ESC "!", {0x7800}},
        {ESC "-", {0x8200}}, {ESC "=", {0x8300}}, {ESC "+", {0x8300}},
        {ESC "[", {0x1A00}}, {ESC "]", {0x1B00}}, {ESC ";", {0x2700}}, {ESC "'", {0x2800}},
        {ESC "`", {0x2900}}, {ESC "\\", {0x2B00}}, {ESC ",", {0x3300}}, {ESC ".", {0x3400}},
        {ESC "/", {0x3500}}, {ESC "?", {0x3500}}, {ESC "O", {0x1800}},
        {ESC "\x7f", {0x0E00}}, {ESC "\x08", {0x0E00}},
        {ESC "\r", {0x1C00}}, {ESC "\t", {0xA500}},
        // Two Escs together are Alt+Esc; followed by a sequence, the first
        // is the Esc key.
        {ESC ESC, {0x0100}}, {ESC ESC "x", {0x0100, 'x'}},
        {ESC ESC ESC "[B", {0x0100, 0x5000}}, {ESC ESC "[A", {0x001B, 0x4800}},
        {ESC ESC "OP", {0x001B, 0x3B00}},
        // Alt with Ctrl+letter or a non-ASCII character has no PC key code.
        {ESC "\x01" "x", {'x'}}, {ESC "\xC3\xA9" "x", {'x'}},
        // Meta bit: the byte with bit 7 set, where it is not UTF-8, or a
        // UTF-8 lead with nothing after it.
        {"\xE1", {0x1E00}}, {"\xB1", {0x7800}}, {"\x9B", {0x0100}},
        // A lead that the next byte cannot continue: a broken character,
        // nothing, whatever key its low bits would name.
        {"\xC3" "x", {'x'}}, {"\xC2!", {'!'}}, {"\xE2\x96!", {'!'}}, {ESC "\xC2!", {'!'}},
        {"\xC2" ESC "[A", {0x4800}},
    });
}

// Input as the read loop meets it: each read after a pause, with the
// decoder's waits running out where the pause is longer.
struct Read {
    int afterMs;
    std::string bytes;
};

struct TimedCase {
    const char* what;
    std::vector<Read> reads;
    Keys keys;
    int escWait = KeyDecoder::shortWaitMs;
    TerminalFlavour flavour = TerminalFlavour::xterm;
};

Keys decodeReads(const TimedCase& c) {
    KeyDecoder d(c.flavour);
    d.setEscWait(c.escWait);
    Keys out;
    for (const Read& r : c.reads) {
        int left = r.afterMs;
        for (int wait = d.waitMs(); wait >= 0 && wait < left; wait = d.waitMs()) {
            left -= wait;
            d.waitExpired();
        }
        for (unsigned char b : r.bytes) {
            d.feed(b);
        }
        takeAll(d, out);
    }
    waitOut(d, out);
    return out;
}

TEST(KeyDecoderTest, SequencesSplitByASlowLinkAreStillOneKey) {
    const TimedCase cases[] = {
        {"CSI, then its final", {{0, ESC "["}, {100, "D"}}, {0x4B00}},
        {"SS3, then its final", {{0, ESC "O"}, {100, "H"}}, {0x4700}},
        {"after a parameter", {{0, ESC "[3"}, {100, "~"}}, {0x5300}},
        {"Esc, then the rest, within ESCDELAY", {{0, ESC}, {150, "[A"}}, {0x4800}, 200},
        {"the longer wait, when ESCDELAY is longer", {{0, ESC "["}, {900, "B"}}, {0x5000}, 1000},
        // The wait ends: Alt+[ and Alt+Shift+O, then the letter typed later.
        {"CSI, then nothing for longer", {{0, ESC "["}, {400, "D"}}, {0x1A00, 'D'}},
        {"SS3, then nothing for longer", {{0, ESC "O"}, {400, "H"}}, {0x1800, 'H'}},
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeReads(c), c.keys);
    }
}

// A terminal sends Alt+Esc as both bytes in one write; a person's two
// presses come apart, even within a long ESCDELAY.
TEST(KeyDecoderTest, TwoEscsAreAltEscOnlyWhenTheyComeTogether) {
    const TimedCase cases[] = {
        {"one read", {{0, ESC ESC}}, {0x0100}},
        {"one read, ESCDELAY 200", {{0, ESC ESC}}, {0x0100}, 200},
        {"two reads within the pair wait", {{0, ESC}, {KeyDecoder::pairWaitMs - 2, ESC}}, {0x0100}, 200},
        {"two reads within the Esc wait", {{0, ESC}, {15, ESC}}, {0x001B, 0x001B}},
        {"two reads 100 ms apart, ESCDELAY 200", {{0, ESC}, {100, ESC}}, {0x001B, 0x001B}, 200},
        {"three presses", {{0, ESC}, {100, ESC}, {100, ESC}}, {0x001B, 0x001B, 0x001B}, 200},
        {"two reads after the Esc wait", {{0, ESC}, {30, ESC}}, {0x001B, 0x001B}},
        {"no pair wait beyond a short ESCDELAY", {{0, ESC}, {3, ESC}}, {0x0100}, 5},
        // After the pair wait an Esc still prefixes what follows it within
        // its own wait: Alt with a key, or a sequence.
        {"Esc, then a letter", {{0, ESC}, {100, "x"}}, {0x2D00}, 200},
        {"Esc, then a sequence", {{0, ESC}, {100, ESC "[A"}}, {0x001B, 0x4800}, 200},
        {"Esc, then Alt+F1 under rxvt", {{0, ESC}, {100, ESC ESC "OP"}}, {0x001B, 0x6800}, 200,
         TerminalFlavour::rxvt},
    };
    for (TerminalFlavour f : {TerminalFlavour::xterm, TerminalFlavour::rxvt, TerminalFlavour::linuxConsole}) {
        for (TimedCase c : cases) {
            if (c.flavour != TerminalFlavour::xterm && c.flavour != f) {
                continue;
            }
            c.flavour = f;
            SCOPED_TRACE(c.what);
            EXPECT_EQ(decodeReads(c), c.keys);
        }
    }
}

TEST(KeyDecoderTest, FunctionKeysWithModifiers) {
    expectAll({
        {ESC "OP", {0x3B00}}, {ESC "OQ", {0x3C00}}, {ESC "OR", {0x3D00}}, {ESC "OS", {0x3E00}},
        {ESC "[11~", {0x3B00}}, {ESC "[14~", {0x3E00}}, {ESC "[P", {0x3B00}},
        {ESC "[[A", {0x3B00}}, {ESC "[[E", {0x3F00}},
        {ESC "[15~", {0x3F00}}, {ESC "[17~", {0x4000}}, {ESC "[21~", {0x4400}},
        {ESC "[23~", {0x8500}}, {ESC "[24~", {0x8600}},
        {ESC "[1;2P", {0x5400}}, {ESC "[1;2S", {0x5700}}, {ESC "[15;2~", {0x5800}},
        {ESC "[21;2~", {0x5D00}}, {ESC "[23;2~", {0x8700}}, {ESC "[24;2~", {0x8800}},
        {ESC "O2P", {0x5400}}, {ESC "[25~", {0x5400}}, {ESC "[34~", {0x5B00}},
        {ESC "[1;5P", {0x5E00}}, {ESC "[21;5~", {0x6700}}, {ESC "[23;5~", {0x8900}},
        {ESC "[24;5~", {0x8A00}}, {ESC "[1;6Q", {0x5F00}},
        {ESC "[1;3P", {0x6800}}, {ESC "[21;3~", {0x7100}}, {ESC "[23;3~", {0x8B00}},
        {ESC "[24;3~", {0x8C00}}, {ESC "[1;9R", {0x6A00}}, {ESC "[1;7P", {0x6800}},
    });
}

TEST(KeyDecoderTest, RxvtForms) {
    expectAll(
        {
            {ESC "[11^", {0x5E00}}, {ESC "[23^", {0x8900}}, {ESC "[24@", {0x8A00}},
            {ESC "[23$", {0x8700}}, {ESC "[24$", {0x8800}},
            {ESC "[25~", {0x5600}}, {ESC "[34~", {0x5D00}}, {ESC "[25^", {0x6000}},
            {ESC "[7~", {0x4700}}, {ESC "[8~", {0x4F00}}, {ESC "[7^", {0x7700}},
            {ESC "[8^", {0x7500}}, {ESC "[5^", {0x8400}}, {ESC "[2$", {0x5200}},
            {ESC "[a", {0x4800}}, {ESC "[d", {0x4B00}},
            {ESC "Oa", {0x8D00}}, {ESC "Ob", {0x9100}}, {ESC "Oc", {0x7400}}, {ESC "Od", {0x7300}},
            // Alt with a function or cursor key: ESC before the sequence.
            {ESC ESC "OP", {0x6800}}, {ESC ESC "[15~", {0x6C00}}, {ESC ESC "[A", {0x9800}},
            {ESC ESC "[3~", {0xA300}},
            // Two Escs together are Alt+Esc here too.
            {ESC ESC, {0x0100}}, {ESC ESC "x", {0x0100, 'x'}}, {ESC ESC ESC, {0x0100, 0x001B}},
            {ESC ESC "[", {}},
        },
        TerminalFlavour::rxvt);
}

TEST(KeyDecoderTest, LinuxConsoleForms) {
    expectAll(
        {
            {ESC "[[A", {0x3B00}}, {ESC "[[E", {0x3F00}}, {ESC "[1~", {0x4700}}, {ESC "[4~", {0x4F00}},
            {ESC "[25~", {0x5400}}, {ESC "[26~", {0x5500}}, {ESC "[34~", {0x5B00}},
            {ESC "\t", {0x0F00}}, {ESC "[Z", {0x0F00}},
        },
        TerminalFlavour::linuxConsole);
}

TEST(KeyDecoderTest, CursorBlockWithModifiers) {
    expectAll({
        {ESC "[A", {0x4800}}, {ESC "[B", {0x5000}}, {ESC "[C", {0x4D00}}, {ESC "[D", {0x4B00}},
        {ESC "OA", {0x4800}}, {ESC "OD", {0x4B00}}, {ESC "[H", {0x4700}}, {ESC "[F", {0x4F00}},
        {ESC "OH", {0x4700}}, {ESC "OF", {0x4F00}}, {ESC "[1~", {0x4700}}, {ESC "[4~", {0x4F00}},
        {ESC "[7~", {0x4700}}, {ESC "[8~", {0x4F00}}, {ESC "[2~", {0x5200}}, {ESC "[3~", {0x5300}},
        {ESC "[5~", {0x4900}}, {ESC "[6~", {0x5100}},
        // Shift changes nothing, as on the PC.
        {ESC "[1;2A", {0x4800}}, {ESC "[2;2~", {0x5200}},
        {ESC "[1;5D", {0x7300}}, {ESC "[1;5C", {0x7400}}, {ESC "[1;5F", {0x7500}},
        {ESC "[6;5~", {0x7600}}, {ESC "[1;5H", {0x7700}}, {ESC "[5;5~", {0x8400}},
        {ESC "[1;5A", {0x8D00}}, {ESC "[1;5B", {0x9100}}, {ESC "[2;5~", {0x9200}},
        {ESC "[3;5~", {0x9300}}, {ESC "O5A", {0x8D00}}, {ESC "[1;5E", {0x8F00}},
        {ESC "[1;3H", {0x9700}}, {ESC "[1;3A", {0x9800}}, {ESC "[5;3~", {0x9900}},
        {ESC "[1;3D", {0x9B00}}, {ESC "[1;3C", {0x9D00}}, {ESC "[1;3F", {0x9F00}},
        {ESC "[1;3B", {0xA000}}, {ESC "[6;3~", {0xA100}}, {ESC "[2;3~", {0xA200}},
        {ESC "[3;3~", {0xA300}},
        // Alt wins over Ctrl and Shift.
        {ESC "[1;7A", {0x9800}}, {ESC "[1;8D", {0x9B00}},
        // The keypad centre alone gives nothing.
        {ESC "[E", {}}, {ESC "[G", {}},
    });
}

TEST(KeyDecoderTest, TabEnterAndKeysReportedWithModifiers) {
    expectAll({
        {ESC "[Z", {0x0F00}}, {ESC "[1;2Z", {0x0F00}},
        {ESC "[27;5;9~", {0x9400}}, {ESC "[9;5u", {0x9400}}, {ESC "[9;3u", {0xA500}},
        {ESC "[9;2u", {0x0F00}}, {ESC "[27;2;9~", {0x0F00}}, {ESC "[9u", {0x0009}},
        {ESC "[13;3u", {0x1C00}}, {ESC "[27;3;13~", {0x1C00}}, {ESC "[13;5u", {0x000A}},
        {ESC "[127;3u", {0x0E00}}, {ESC "[127u", {0x0008}}, {ESC "[27u", {0x001B}},
        {ESC "[27;3u", {0x0100}}, {ESC "[97;5u", {0x0001}}, {ESC "[27;5;99~", {0x0003}},
        {ESC "[97;3u", {0x1E00}}, {ESC "[49;3u", {0x7800}}, {ESC "[97u", {'a'}},
        {ESC "[97;2u", {'A'}}, {ESC "[233u", {0x0082}}, {ESC "[233;3u", {}},
        {ESC "[91;5u", {0x001B}}, {ESC "[50;5u", {0x0300}}, {ESC "[49;5u", {}},
    });
}

TEST(KeyDecoderTest, KeypadInApplicationMode) {
    expectAll({
        {ESC "OM", {0x000D}}, {ESC "Oj", {'*'}}, {ESC "Ok", {'+'}}, {ESC "Om", {'-'}},
        {ESC "Oo", {'/'}}, {ESC "Op", {'0'}}, {ESC "Oy", {'9'}}, {ESC "On", {'.'}},
        {ESC "O3j", {0x3700}}, {ESC "O3m", {0x4A00}}, {ESC "O3k", {0x4E00}},
        {ESC "O3o", {0xA400}}, {ESC "O3M", {0xA600}}, {ESC "O5m", {0x8E00}},
        {ESC "O5k", {0x9000}}, {ESC "O5o", {0x9500}}, {ESC "O5j", {0x9600}},
        {ESC "O1;5k", {0x9000}}, {ESC "O1;3j", {0x3700}},
        // CSI forms with a modifier.
        {ESC "[1;5k", {0x9000}}, {ESC "[1;3o", {0xA400}}, {ESC "[1;5j", {0x9600}},
        {ESC "[1;3M", {0xA600}}, {ESC "[1;2j", {'*'}},
        // Digits and the point: with Ctrl the codes of the keys they share
        // with the cursor block; with Alt none.
        {ESC "O5p", {0x9200}}, {ESC "O1;5u", {0x8F00}}, {ESC "O5x", {0x8D00}}, {ESC "O5r", {0x9100}},
        {ESC "O5w", {0x7700}}, {ESC "O5n", {0x9300}}, {ESC "[1;5x", {0x8D00}},
        {ESC "O3p", {}}, {ESC "O3u", {}}, {ESC "O3n", {}},
        {ESC "O5M", {0x000A}}, {ESC "OX", {'='}}, {ESC "Ol", {','}},
    });
}

// Every keypad form tells which keypad key it was, for the capture; the
// keys with characters found elsewhere too (*, +, -, /, digits) included.
TEST(KeyDecoderTest, KeypadKeysAreKnownAsKeypadKeys) {
    struct PadCase {
        std::string bytes;
        KeyCode key;
        std::uint8_t make;
        bool grey;
        std::uint8_t mods;
    };
    const PadCase cases[] = {
        {ESC "Oj", '*', 0x37, false, 0},
        {ESC "Ok", '+', 0x4E, false, 0},
        {ESC "Om", '-', 0x4A, false, 0},
        {ESC "Oo", '/', 0x35, true, 0},
        {ESC "OM", 0x000D, 0x1C, true, 0},
        {ESC "On", '.', 0x53, false, 0},
        {ESC "Op", '0', 0x52, false, 0},
        {ESC "Ou", '5', 0x4C, false, 0},
        {ESC "Oy", '9', 0x49, false, 0},
        {ESC "O1;5k", 0x9000, 0x4E, false, KeyDecoder::heldCtrl},
        {ESC "O2j", '*', 0x37, false, KeyDecoder::heldShift},
        {ESC "[1;3o", 0xA400, 0x35, true, KeyDecoder::heldAlt},
        {ESC "[1;5x", 0x8D00, 0x48, false, KeyDecoder::heldCtrl},
        {ESC "[57411u", '*', 0x37, false, 0},   // kitty keypad *
        {ESC "[57417;5u", 0x7300, 0x4B, false, KeyDecoder::heldCtrl},  // kitty keypad Left
        {ESC "[1;5E", 0x8F00, 0x4C, false, KeyDecoder::heldCtrl},  // the centre in cursor mode
        // The same characters from the main keyboard.
        {"*", '*', 0, false, 0},
        {"\r", 0x000D, 0, false, 0},
        {ESC "[1;5A", 0x8D00, 0, false, KeyDecoder::heldCtrl},
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(show(c.bytes));
        KeyDecoder d;
        for (unsigned char b : c.bytes) {
            d.feed(b);
        }
        EXPECT_EQ(d.takeKey(), c.key);
        EXPECT_EQ(d.takenPad().make, c.make);
        EXPECT_EQ(d.takenPad().grey, c.grey);
        EXPECT_EQ(d.takenMods(), c.mods);
        EXPECT_FALSE(d.hasKey());
    }
}

TEST(KeyDecoderTest, UnknownAndMalformedSequencesAreDroppedWhole) {
    const std::string longParams = ESC "[" + std::string(60, '1') + "A";
    expectAll({
        {ESC "[200~" "x", {'x'}},           // paste start
        {ESC "[99~" "x", {'x'}},
        {ESC "[~" "x", {'x'}},
        {ESC "[?1;2c" "x", {'x'}},          // a terminal's answer
        {ESC "[<0;12;5M" "x", {'x'}},       // mouse report
        {ESC "[1;5X" "x", {'x'}},
        {ESC "[1:2A" "x", {'x'}},           // sub-parameters
        {ESC "[2;1;5A" "x", {'x'}},
        {ESC "[1;2;3;4;5A" "x", {'x'}},
        {ESC "[1 q" "x", {'x'}},            // intermediate byte
        {ESC "[99999999999~" "x", {'x'}},
        {ESC "[11;2;3~" "x", {'x'}},
        {ESC "[27;5~" "x", {'x'}},
        {ESC "[[Z" "x", {'x'}},
        {ESC "[[1A" "x", {'x'}},
        {ESC "Oz" "x", {'x'}},
        {ESC "[$x" "y", {'y'}},
        {ESC "[1;2$y" "x", {'x'}},          // mode reports: '$' is not final
        {ESC "[?1;2$y" "x", {'x'}},
        {longParams + "x", {'x'}},
        // Cut short by a key that cannot belong to it: that key survives.
        {ESC "[1;" "\x03", {0x0003}},
        {ESC "[15" "\r", {0x000D}},
        {ESC "[1;5" ESC "[A", {0x4800}},
        {ESC "O" ESC "OP", {0x3B00}},
        // Never finished.
        {ESC "[1;5", {}},
        {ESC "[[", {}},
        {ESC ESC "[", {0x001B, 0x1A00}},
    });
}

TEST(KeyDecoderTest, WaitsLongerInsideASequenceThanAfterALoneEsc) {
    KeyDecoder d;
    EXPECT_EQ(d.waitMs(), -1);
    d.feed(0x1B);
    EXPECT_EQ(d.waitMs(), KeyDecoder::pairWaitMs);
    d.waitExpired();
    EXPECT_EQ(d.waitMs(), KeyDecoder::shortWaitMs - KeyDecoder::pairWaitMs);
    EXPECT_FALSE(d.hasKey());
    d.feed('[');
    EXPECT_EQ(d.waitMs(), KeyDecoder::longWaitMs);
    d.feed('1');
    EXPECT_EQ(d.waitMs(), KeyDecoder::longWaitMs);
    d.feed('~');
    EXPECT_EQ(d.waitMs(), -1);
    EXPECT_EQ(d.takeKey(), 0x4700);
    EXPECT_EQ(d.takeKey(), 0);

    d.feed(0xC3);
    EXPECT_EQ(d.waitMs(), KeyDecoder::shortWaitMs);
    d.feed(0xA9);
    EXPECT_EQ(d.waitMs(), -1);
    EXPECT_EQ(d.takeKey(), 0x0082);
}

TEST(KeyDecoderTest, EscWaitFollowsTheSettingAndSequencesWaitAtLeastAsLong) {
    KeyDecoder d;
    d.setEscWait(200);
    d.feed(0x1B);
    EXPECT_EQ(d.waitMs(), KeyDecoder::pairWaitMs);
    d.waitExpired();
    EXPECT_EQ(d.waitMs(), 200 - KeyDecoder::pairWaitMs);
    d.feed('O');
    EXPECT_EQ(d.waitMs(), KeyDecoder::longWaitMs);
    d.reset();
    d.setEscWait(1000);
    d.feed(0x1B);
    d.feed('[');
    EXPECT_EQ(d.waitMs(), 1000);
    d.feed('1');
    EXPECT_EQ(d.waitMs(), 1000);
    d.reset();
    d.setEscWait(0);
    d.feed(0x1B);
    EXPECT_EQ(d.waitMs(), 0);
    d.waitExpired();
    EXPECT_EQ(d.takeKey(), 0x001B);
    d.setEscWait(-5);
    EXPECT_EQ(d.escWait(), 0);
    d.setEscWait(1 << 30);
    EXPECT_EQ(d.escWait(), KeyDecoder::maxEscWaitMs);
}

TEST(KeyDecoderTest, KittyKeypadKeys) {
    expectAll({
        {ESC "[57411;5u", {0x9600}},  // Ctrl+keypad *
        {ESC "[57413;3u", {0x4E00}},  // Alt+keypad +
        {ESC "[57410;5u", {0x9500}},  // Ctrl+keypad /
        {ESC "[57414;3u", {0xA600}},  // Alt+keypad Enter
        {ESC "[57414u", {0x000D}},
        {ESC "[57399;2u", {'0'}},
        {ESC "[57427;5u", {0x8F00}},  // Ctrl+keypad 5
        {ESC "[57419;5u", {0x8D00}},  // Ctrl+keypad Up
        {ESC "[57426;3u", {0xA300}},  // Alt+keypad Delete
        {ESC "[57415;5u", {}},        // Ctrl+keypad =: no PC key
    });
}

TEST(KeyDecoderTest, ModifiersTheKeyCodeCannotShowAreKeptWithTheKey) {
    KeyDecoder d;
    for (unsigned char b : std::string(ESC "[1;2A" ESC "[1;6C" ESC "[A" "a" ESC "[15;3~")) {
        d.feed(b);
    }
    struct Taken {
        KeyCode key;
        std::uint8_t mods;
    };
    const Taken expected[] = {{0x4800, KeyDecoder::heldShift},
                              {0x7400, KeyDecoder::heldShift | KeyDecoder::heldCtrl},
                              {0x4800, 0},
                              {'a', 0},
                              {0x6C00, KeyDecoder::heldAlt}};
    for (const Taken& t : expected) {
        EXPECT_EQ(d.takeKey(), t.key);
        EXPECT_EQ(d.takenMods(), t.mods);
    }
    EXPECT_EQ(d.takeKey(), 0);
    EXPECT_EQ(d.takenMods(), 0);
}

// Alt with a shifted character, or with Ctrl, is kept apart from plain
// Alt for the break-key capture; only there does Ctrl+Alt with a letter,
// which is otherwise no key, come as a key.
TEST(KeyDecoderTest, AltKeysTellTheModifiersHeldWithThem) {
    struct AltCase {
        std::string bytes;
        bool capturing;
        KeyCode key;
        std::uint8_t mods;
    };
    constexpr std::uint8_t alt = KeyDecoder::heldAlt;
    constexpr std::uint8_t shiftAlt = KeyDecoder::heldShift | KeyDecoder::heldAlt;
    constexpr std::uint8_t ctrlAlt = KeyDecoder::heldCtrl | KeyDecoder::heldAlt;
    const AltCase cases[] = {
        {ESC "z", false, 0x2C00, alt},
        {ESC "Z", false, 0x2C00, shiftAlt},
        {ESC "Z", true, 0x2C00, shiftAlt},
        {ESC "?", true, 0x3500, shiftAlt},
        {ESC "/", true, 0x3500, alt},
        {ESC "!", true, 0x7800, shiftAlt},
        {"\xC1", true, 0x1E00, shiftAlt},  // meta bit with 'A'
        {ESC "\x01", true, 0x1E00, ctrlAlt},
        {ESC "\x1a", true, 0x2C00, ctrlAlt},
        {ESC "\x1d", true, 0x1B00, ctrlAlt},
        {ESC "\x1f", true, 0x8200, ctrlAlt},
        {ESC "\x08", true, 0x0E00, alt},  // Alt+Backspace, not Ctrl+Alt+H
        {ESC "\x01", false, 0, 0},
        {ESC "\x1a", false, 0, 0},
    };
    for (const AltCase& c : cases) {
        SCOPED_TRACE(show(c.bytes) + (c.capturing ? " capturing" : ""));
        KeyDecoder d;
        d.setCapturing(c.capturing);
        Keys out;
        for (unsigned char b : c.bytes) {
            d.feed(b);
        }
        waitOut(d, out);
        ASSERT_EQ(out.size(), c.key == 0 ? 0U : 1U);
        if (c.key != 0) {
            EXPECT_EQ(out[0], c.key);
            EXPECT_EQ(d.takenMods(), c.mods);
        }
    }
}

TEST(KeyDecoderTest, ResetForgetsHeldBytesAndQueuedKeys) {
    KeyDecoder d;
    for (unsigned char b : std::string("ab" ESC "[1")) {
        d.feed(b);
    }
    d.reset();
    EXPECT_FALSE(d.hasKey());
    EXPECT_EQ(d.waitMs(), -1);
    d.feed('A');
    EXPECT_EQ(d.takeKey(), 'A');
}

TEST(KeyDecoderTest, FlavourFromTerminalName) {
    EXPECT_EQ(flavourOf("linux"), TerminalFlavour::linuxConsole);
    EXPECT_EQ(flavourOf("linux-16color"), TerminalFlavour::linuxConsole);
    EXPECT_EQ(flavourOf("rxvt-unicode-256color"), TerminalFlavour::rxvt);
    EXPECT_EQ(flavourOf("xterm-256color"), TerminalFlavour::xterm);
    EXPECT_EQ(flavourOf("tmux-256color"), TerminalFlavour::xterm);
    EXPECT_EQ(flavourOf(nullptr), TerminalFlavour::xterm);
}

}  // namespace
}  // namespace kqv::platform
