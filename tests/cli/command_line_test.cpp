/*
 * Drives the configuration tool's command line through the CliTest fixture's cli helper, which
 * returns the exit status, standard output and standard error, and checks both what is printed and
 * the bytes left in configuration files and sealed executables. Records start from defaultRecord,
 * are written with writeRecord and read back with readRecord, or as text through showLines and
 * valueOf. CliExeTest adds an executable whose record block sits at offset 5000, with known file
 * times so tests can see whether a write kept them. Faults are injected by installing a
 * FaultyFiles, or off Windows replaced POSIX calls, just around one cli call and putting the host
 * versions back straight after it. Records generated from fixed seeds check that show's output,
 * fed back to set, reproduces a record.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

#include "cli/cli_values.h"
#include "cli/json.h"
#include "cli/json_reader.h"
#include "core/keys/command_key_names.h"
#include "core/record/options.h"
#include "core/record/settings.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"
#include "support/faulty_files.h"
#ifndef _WIN32
#include "platform/host/posix_calls.h"
#endif

namespace kqv::test {
namespace {

// The exact show output for a fresh defaults file: one NAME=VALUE line per setting in page order,
// the last being the empty directory. It is compared whole, so adding, renaming or reordering a
// setting changes this text too.
constexpr char defaultsShown[] =
    "keyboard-keeper=None\n"
    "pic-keeper-irq-base=0xD8\n"
    "switch-dos-pid=Off\n"
    "expression-language=Assembler\n"
    "default-radix=16\n"
    "default-expression-format=Hex,W\n"
    "screen-height=Default\n"
    "restrict-height-changes=Off\n"
    "default-output-mode=Window\n"
    "default-swapping-mode=Smart\n"
    "default-swapping-type=Standard\n"
    "vga-palette-saving=Off\n"
    "ega-vga-complete-save=Off\n"
    "byte-decoding=On\n"
    "unassembly-case=Upper\n"
    "horizontal-register-window=Close\n"
    "vertical-register-window=Open\n"
    "online-help=Include\n"
    "colour.normal-text=0x07\n"
    "colour.border=0x02\n"
    "colour.register-group-1=0x04\n"
    "colour.register-group-2=0x07\n"
    "colour.active-breakpoint=0x0F\n"
    "colour.disabled-breakpoint=0x07\n"
    "colour.cs-ip-bar=0x17\n"
    "colour.cs-ip-at-active-breakpoint=0x1F\n"
    "colour.cs-ip-at-disabled-breakpoint=0x17\n"
    "colour.asmcursor-inactive=0x40\n"
    "colour.asmcursor-active=0x47\n"
    "colour.fl-set=0x04\n"
    "colour.fl-clear=0x07\n"
    "colour.help-topic-link=0x04\n"
    "key-definitions=Microsoft\n"
    "break-key=Ctrl+Break\n"
    "break-key-bytes=0x01 0x46 0x00 0x00 0x00 0x00 0x00 0x00\n"
    "directory=\n";

// defaults must write defaultRecord byte for byte with its checksum filled in; show must then
// print defaultsShown and nothing on standard error.
TEST_F(CliTest, DefaultsAreWrittenAndShownInPageOrder) {
    const CliResult d = cli({"defaults", file("KQV.CFG")});
    EXPECT_EQ(d.status, 0) << d.err;
    ConfigRecord expected = defaultRecord;
    // The tool stores the checksum when it writes, so the expected bytes need it too; without this
    // step only the checksum bytes would differ.
    storeChecksum(expected);
    EXPECT_EQ(readBytes(file("KQV.CFG")), Bytes(expected.bytes.begin(), expected.bytes.end()));

    const CliResult s = cli({"show", file("KQV.CFG")});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.out, defaultsShown);
    EXPECT_EQ(s.err, "");
}

// One set call carries an assignment of every kind (table choices, a ranged hex byte, colours, the
// break key, command keys, the key set and the directory), and the checks read both the raw record
// and show's text.
TEST_F(CliTest, SetChangesEveryKindOfSettingAndKeepsOtherBits) {
    ConfigRecord start = defaultRecord;
    // Bits no setting covers are carried along.
    start.setWord(rec::flagsA, static_cast<std::uint16_t>(start.word(rec::flagsA) | rec::flagsAFree));
    start.setWord(rec::flagsB, static_cast<std::uint16_t>(start.word(rec::flagsB) | rec::flagsBFree));
    const std::string cfg = writeRecord("a.cfg", start);
    const std::vector<std::pair<std::string, std::string>> assignments = {
        {"keyboard-keeper", "PIC"},
        {"pic-keeper-irq-base", "0x90"},
        {"switch-dos-pid", "on"},
        {"expression-language", "Pascal"},
        {"default-radix", "8"},
        {"default-expression-format", "decimal,i"},
        {"screen-height", "43"},
        {"restrict-height-changes", "On"},
        {"default-output-mode", "DOS"},
        {"default-swapping-mode", "Off"},
        {"default-swapping-type", "VGABIOS"},
        {"vga-palette-saving", "On"},
        {"ega-vga-complete-save", "On"},
        {"byte-decoding", "Off"},
        {"unassembly-case", "Lower"},
        {"horizontal-register-window", "Open"},
        {"vertical-register-window", "Close"},
        {"online-help", "Exclude"},
        {"colour.fl-set", "4E"},
        {"colour.register-group-2", "1a"},
        {"key-definitions", "Borland"},
        {"break-key", "Ctrl+F5"},
        {"key.help", "Alt+End"},
        {"key.run", "F2"},
        {"key.toggle-breakpoint", "F9"},
        {"directory", "C:\\DEBUG"},
    };
    // All assignments go into a single call as NAME=VALUE arguments after the file, so they are
    // applied together.
    std::vector<std::string> args{"set", cfg};
    for (const auto& [name, value] : assignments) {
        args.push_back(name + "=" + value);
    }
    const CliResult r = cli(args);
    ASSERT_EQ(r.status, 0) << r.err;

    const ConfigRecord got = readRecord(cfg);
    // validateRecord checks the stored checksum against the contents, so set must recompute it
    // after changing bytes.
    EXPECT_TRUE(validateRecord(got));
    EXPECT_EQ(got.word(rec::flagsA) & rec::flagsAFree, rec::flagsAFree);
    EXPECT_EQ(got.word(rec::flagsB) & rec::flagsBFree, rec::flagsBFree);
    // Of the two flagsA bits under this mask, the assignments must leave only the higher one set.
    EXPECT_EQ(got.word(rec::flagsA) & 0x2010, 0x2000);
    EXPECT_EQ(got.byte(rec::picIrqBase), 0x90);
    EXPECT_EQ(got.byte(rec::exprLanguage), 0x50);
    EXPECT_EQ(got.word(rec::screenHeight), 43);
    // The given colour values must land at these offsets of the colour table, with the lowercase
    // '1a' stored as 0x1A.
    EXPECT_EQ(got.byte(rec::colours + 9), 0x4E);
    EXPECT_EQ(got.byte(rec::colours + 13), 0x1A);
    // The break key is stored as a shift byte and a key code byte; Ctrl+F5 must give 0x01 and
    // 0x3F.
    EXPECT_EQ(got.byte(rec::breakKeyShift), 0x01);
    EXPECT_EQ(got.byte(rec::breakKeyCode), 0x3F);
    // Each command key is a 16-bit word at customKeys + 2 * slot.
    EXPECT_EQ(got.word(rec::customKeys + 2 * 20), 0x9F00) << "Alt+End is the code the keyboard gives";
    // The keys were filled from the Borland set first; Run and Toggle
    // Breakpoint swapped keys in one call.
    EXPECT_EQ(got.word(rec::customKeys + 2 * 0), keySetB[0]);
    // These two slots must hold the words expected after the key.run and key.toggle-breakpoint
    // assignments of this call.
    EXPECT_EQ(got.word(rec::customKeys + 2 * 3), 0x3C00);
    EXPECT_EQ(got.word(rec::customKeys + 2 * 17), 0x4300);
    // Bits 0x0180 of flagsB hold the key set. Because key-definitions was named, it stays set B
    // although single keys were also assigned; without it the set becomes custom, as the next test
    // shows.
    EXPECT_EQ(got.word(rec::flagsB) & 0x0180, keySetValue::setB) << "key-definitions was given";
    // The directory is stored NUL-terminated, and a backslash is added when the given path does
    // not end with one.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&got.bytes[rec::installDir])), "C:\\DEBUG\\");

    // show gives back what was set, labels as the tables spell them.
    const auto lines = showLines(cfg);
    EXPECT_EQ(valueOf(lines, "switch-dos-pid"), "On");
    EXPECT_EQ(valueOf(lines, "default-expression-format"), "Decimal,I");
    EXPECT_EQ(valueOf(lines, "colour.register-group-2"), "0x1A");
    EXPECT_EQ(valueOf(lines, "break-key"), "Ctrl+F5");
    EXPECT_EQ(valueOf(lines, "key.help"), "Alt+End");
    // key.toggle-swapping was never assigned: its value comes from the Borland set that
    // key-definitions loaded.
    EXPECT_EQ(valueOf(lines, "key.toggle-swapping"), "Alt+S");
    EXPECT_EQ(valueOf(lines, "directory"), "C:\\DEBUG\\");
}

// Each value given after an earlier one: the ends of the accepted ranges,
// and a shorter value over a longer one replacing it whole.
TEST_F(CliTest, SetAcceptsRangeEndsAndReplacesWholeValues) {
    // before holds assignments run in earlier set calls, so a value can be checked against the
    // longer one it replaces.
    struct Accepted {
        std::vector<std::string> before;  // an earlier set, if any
        std::string assignment;
        std::string name;
        std::string shown;
    };
    // Both ends of the interrupt-base range are accepted, with or without the trailing h, while
    // the values just outside them are refused in RefusedAssignmentsWriteNothing. A shorter
    // directory or break-key byte list must clear the rest of the old value, so show gives zero
    // padding and no leftover path.
    const std::vector<Accepted> cases = {
        {{}, "pic-keeper-irq-base=78h", "pic-keeper-irq-base", "0x78"},
        {{}, "pic-keeper-irq-base=E8", "pic-keeper-irq-base", "0xE8"},
        {{}, "colour.border=FF", "colour.border", "0xFF"},
        {{"directory=D:\\LONGER\\PATH"}, "directory=D:", "directory", "D:\\"},
        {{"directory=D:\\LONGER\\PATH"}, "directory=", "directory", ""},
        {{"break-key-bytes=0x10 0xE1 0x1D 0x45 0xE1 0x9D 0xC5 0x00"}, "break-key-bytes=0x01 0x46", "break-key-bytes",
         "0x01 0x46 0x00 0x00 0x00 0x00 0x00 0x00"},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.assignment);
        // Each case starts from a fresh default file, so values from an earlier case cannot
        // remain.
        const std::string cfg = writeRecord("a.cfg", defaultRecord);
        for (const std::string& earlier : c.before) {
            ASSERT_EQ(cli({"set", cfg, earlier}).status, 0);
        }
        const CliResult r = cli({"set", cfg, c.assignment});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(valueOf(showLines(cfg), c.name), c.shown);
        EXPECT_TRUE(validateRecord(readRecord(cfg)));
    }
}

// Assigning a single key without naming key-definitions switches the key set to custom, and the
// other slots hold the keySetA words.
TEST_F(CliTest, KeysWithoutAGivenKeySetMakeItCustom) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    ASSERT_EQ(cli({"set", cfg, "key.origin=Ctrl-A"}).status, 0);
    const ConfigRecord got = readRecord(cfg);
    EXPECT_EQ(got.word(rec::flagsB) & 0x0180, keySetValue::custom);
    // The hyphen form Ctrl-A is accepted as well as Ctrl+, and its word 0x0001 goes into slot 8.
    EXPECT_EQ(got.word(rec::customKeys + 2 * 8), 0x0001);
    EXPECT_EQ(got.word(rec::customKeys + 2 * 1), keySetA[1]);
}

// One refused command line: its assignments, the expected exit status (1 for a refused value, 2
// for a usage error) and a piece of the message standard error must contain.
struct Refusal {
    const char* name;
    std::vector<std::string> assignments;
    int status;
    const char* message;
};

// Every refusal must leave the file byte-identical, print nothing on standard output and leave no
// extra file in the directory.
TEST_F(CliTest, RefusedAssignmentsWriteNothing) {
    // In the 'all or nothing' case a valid radix comes before a refused height; the radix must not
    // be written either, since the file is compared unchanged after every case.
    const std::vector<Refusal> cases = {
        {"value not in the table", {"default-radix=7"}, 1, "default-radix: '7' is not accepted; accepted: 2, 8, 10, 16"},
        {"interrupt base too high", {"pic-keeper-irq-base=E9"}, 1, "accepted: 0x78 to 0xE8"},
        {"interrupt base too low", {"pic-keeper-irq-base=77h"}, 1, "accepted: 0x78 to 0xE8"},
        {"colour not hex", {"colour.border=GG"}, 1, "colour.border: 'GG' is not accepted"},
        {"duplicate key", {"key.run=F2"}, 1, "key.run: F2 is also the key of key.toggle-vert-regs"},
        {"reserved key", {"key.run=Esc"}, 1, "key.run: 'Esc' is not accepted; accepted: any key but"},
        {"unnamed key", {"key.run=Ctrl+Q"}, 1, "key.run: 'Ctrl+Q' is not accepted"},
        {"Custom without custom keys", {"key-definitions=Custom"}, 1, "Custom needs custom keys"},
        {"directory too long", {"directory=" + std::string(61, 'D')}, 1, "directory: "},
        {"unknown break key", {"break-key=Ctrl+Nothing"}, 1, "break-key: 'Ctrl+Nothing' is not accepted"},
        {"nine break-key bytes", {"break-key-bytes=1 2 3 4 5 6 7 8 9"}, 1, "break-key-bytes: "},
        {"all or nothing", {"default-radix=8", "screen-height=44"}, 1, "screen-height: '44'"},
        {"unknown name", {"radix=8"}, 2, "no setting called 'radix'"},
        {"no equals sign", {"default-radix"}, 2, "not NAME=VALUE: 'default-radix'"},
    };
    // One file serves all cases, which is only valid because none of them may change it.
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    const Bytes before = readBytes(cfg);
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"set", cfg};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readBytes(cfg), before);
    }
    // dir.entries() lists the fixture's directory; a refused set must not leave a new file beside
    // a.cfg.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.cfg"}) << "no file left behind";
}

// Each usage error exits with status 2 and points to --help on standard error; --help itself
// prints to standard output with status 0.
TEST_F(CliTest, UsageErrorsAndHelp) {
    const std::vector<std::pair<std::vector<std::string>, const char*>> cases = {
        {{"bogus"}, "unknown command 'bogus'"},
        {{"show"}, "show takes one file"},
        {{"show", "a", "b"}, "show takes one file"},
        {{"set", "a.cfg"}, "set takes a file"},
        {{"check"}, "check takes one or more files"},
        {{"diff", "a"}, "diff takes two files"},
        {{"apply", "a"}, "apply takes"},
        {{"extract", "a"}, "extract takes"},
        {{"defaults"}, "defaults takes"},
        {{"--exe"}, "--exe needs a path"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"a.cfg", "b.cfg"}, "more than one file"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[0]);
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("Try 'kqvcfg --help'"), std::string::npos);
    }
    const CliResult help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("kqvcfg set KQV.CFG"), std::string::npos);
    EXPECT_EQ(help.err, "");
    // The version, and the commit when built from a clone.
    const std::string version = cli({"--version"}).out;
    // The version output is a single line: the bare version or, when built with commit
    // information, the version followed by a parenthesised commit.
    EXPECT_TRUE(version == "kqvcfg 1.00\n" ||
                (version.starts_with("kqvcfg 1.00 (commit ") && version.ends_with(")\n") &&
                 version.find('\n') == version.size() - 1))
        << version;
}

// When the arguments hold only a file and --exe, runCommandLine returns runFullScreen and fills
// ScreenOptions instead of running a command. --exe works as a separate argument or as --exe=PATH,
// before or after the file, and absent values are left null.
TEST_F(CliTest, FullScreenArgumentsAreHandedOn) {
    std::vector<const char*> argv{"kqvcfg", "--exe", "/opt/dos/KQV.EXE", "setup.cfg"};
    cli::ScreenOptions screen;
    EXPECT_EQ(cli::runCommandLine(4, argv.data(), stdout, stderr, screen), cli::runFullScreen);
    EXPECT_STREQ(screen.exe, "/opt/dos/KQV.EXE");
    EXPECT_STREQ(screen.file, "setup.cfg");
    argv = {"kqvcfg", "setup.cfg", "--exe=KQV.EXE"};
    EXPECT_EQ(cli::runCommandLine(3, argv.data(), stdout, stderr, screen), cli::runFullScreen);
    EXPECT_STREQ(screen.exe, "KQV.EXE");
    EXPECT_STREQ(screen.file, "setup.cfg");
    argv = {"kqvcfg"};
    EXPECT_EQ(cli::runCommandLine(1, argv.data(), stdout, stderr, screen), cli::runFullScreen);
    EXPECT_EQ(screen.file, nullptr);
    EXPECT_EQ(screen.exe, nullptr);
}

// check writes one line per file to standard output and exits 1 if any file fails; --quiet keeps
// only the failure lines.
TEST_F(CliTest, CheckReportsEachFile) {
    const std::string good = writeRecord("good.cfg", defaultRecord);
    ConfigRecord bad = defaultRecord;
    storeChecksum(bad);
    bad.setByte(rec::colours, 0x11);  // checksum no longer matches
    writeBytes(file("bad.cfg"), Bytes(bad.bytes.begin(), bad.bytes.end()));
    writeBytes(file("text.txt"), Bytes{'h', 'e', 'l', 'l', 'o'});
    // sealedExe(3000, 500) builds an executable whose record starts at offset 3000, the offset the
    // expected OK line reports.
    Bytes exe = sealedExe(3000, 500);
    writeBytes(file("KQV.EXE"), exe);

    // A missing file is reported in its place like any other failure rather than ending the run.
    const CliResult r = cli({"check", good, file("KQV.EXE"), file("bad.cfg"), file("text.txt"), file("none")});
    EXPECT_EQ(r.status, 1);
    // One line per file, in the order given; standard error is for usage errors.
    const std::string failures = file("bad.cfg") + ": FAILED (Invalid KQV CFG file.)\n" + file("text.txt") +
                                 ": FAILED (no configuration record found)\n" + file("none") +
                                 ": FAILED (Unable to open file. (No such file or directory))\n";
    EXPECT_EQ(r.out, good + ": OK (configuration)\n" + file("KQV.EXE") +
                         ": OK (executable, record at offset 3000)\n" + failures);
    EXPECT_EQ(r.err, "");
    const CliResult quiet = cli({"check", "--quiet", good, file("KQV.EXE"), file("bad.cfg"), file("text.txt"),
                                 file("none")});
    EXPECT_EQ(quiet.status, 1);
    EXPECT_EQ(quiet.out, failures);
    EXPECT_EQ(cli({"check", good}).status, 0);
    EXPECT_EQ(cli({"check", "--quiet", good}).out, "");
}

// Adds an executable sealed with its record at offset 5000, rewritten before each test with the
// same bytes and file times.
class CliExeTest : public CliTest {
protected:
    std::string exe;
    Bytes original;

    void SetUp() override {
        original = sealedExe(5000, 3000);
        exe = file("KQV.EXE");
        writeBytes(exe, original);
        // A known time, to see that it is kept (in steps of 100 ns, which
        // every host keeps).
        setTimes(1000000000, 123456700, 1100000000, 987654300);
    }
    // Sets both times by opening the executable for update. An ASSERT failure inside this void
    // helper only returns from the helper, so the test body goes on.
    void setTimes(std::int64_t access, std::int64_t accessNs, std::int64_t modify, std::int64_t modifyNs) const {
        platform::FileHandle h = platform::noFile;
        ASSERT_TRUE(platform::hostFiles().openForUpdate(exe.c_str(), h));
        EXPECT_TRUE(platform::hostFiles().setStamp(h, platform::FileStamp{access, accessNs, modify, modifyNs}));
        platform::hostFiles().close(h);
    }
    // Field names follow a POSIX timespec so the checks read like stat results; only the modify
    // time is returned.
    struct Modified {
        std::int64_t tv_sec = 0;
        std::int64_t tv_nsec = 0;
    };
    Modified modified() const {
        platform::FileHandle h = platform::noFile;
        platform::FileStamp stamp;
        EXPECT_TRUE(platform::hostFiles().openForRead(exe.c_str(), h));
        EXPECT_TRUE(platform::hostFiles().getStamp(h, stamp));
        platform::hostFiles().close(h);
        return {stamp.modifySeconds, stamp.modifyNanoseconds};
    }
};

// apply must change only the recordSize bytes at offset 5000, keep the file's length, and keep the
// modify time SetUp stored, to the nanosecond.
TEST_F(CliExeTest, ApplyWritesOnlyTheRecordBlockAndKeepsTheTime) {
    ConfigRecord r = defaultRecord;
    r.setByte(rec::defaultRadix, 8);
    const std::string cfg = writeRecord("a.cfg", r);
    const CliResult applied = cli({"apply", cfg, exe});
    ASSERT_EQ(applied.status, 0) << applied.err;

    const Bytes after = readBytes(exe);
    ASSERT_EQ(after.size(), original.size());
    // ASSERT stops at the first differing byte outside the block, so a broken write gives one
    // message rather than thousands.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < 5000 || i >= 5000 + recordSize) {
            ASSERT_EQ(after[i], original[i]) << "offset " << i;
        }
    }
    storeChecksum(r);
    EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(), after.begin() + 5000));
    // The modify time must be SetUp's value, so apply has to put the times back after writing.
    EXPECT_EQ(modified().tv_sec, 1100000000);
    EXPECT_EQ(modified().tv_nsec, 987654300);

    // The record comes back out, and the patched file still passes its CRC.
    ASSERT_EQ(cli({"extract", exe, file("out.cfg")}).status, 0);
    EXPECT_EQ(readBytes(file("out.cfg")), readBytes(cfg));
    EXPECT_EQ(cli({"diff", cfg, exe}).out, "");
    // set works on the executable directly, and diff then reports the one changed setting as NAME:
    // OLD -> NEW.
    EXPECT_EQ(cli({"set", exe, "default-radix=2"}).status, 0);
    EXPECT_EQ(cli({"diff", cfg, exe}).out, "default-radix: 8 -> 2\n");
}

// Each damaged executable is refused by apply, set, show and extract with the same message, and
// none of them changes its bytes or modify time or leaves a file beside it.
TEST_F(CliExeTest, RefusedExecutablesStayByteIdentical) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* message;
    };
    // Flipping a byte before the block breaks the file's CRC, overwriting the block's first byte
    // removes its signature, and cutting the file at 5100 ends it inside the block that starts at
    // 5000.
    const std::vector<Case> cases = {
        {"a byte changed before the block", [](Bytes& b) { b[10] ^= 1; }, "the executable has been modified (its CRC does not match)"},
        {"no signature", [](Bytes& b) { b[5000] = 'X'; }, "no configuration record found"},
        {"cut inside the block", [](Bytes& b) { b.resize(5100); }, "the record block is incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = original;
        c.damage(damaged);
        writeBytes(exe, damaged);
        // Times are reset for each case, so any command that wrote the file would show in the
        // modify time.
        setTimes(1000000000, 0, 1100000000, 0);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"apply", cfg, exe}, std::vector<std::string>{"set", exe, "default-radix=2"},
              std::vector<std::string>{"show", exe}, std::vector<std::string>{"extract", exe, file("x.cfg")}}) {
            const CliResult r = cli(args);
            EXPECT_EQ(r.status, 1) << args[0];
            // An error is one line on standard error: program name, file, message.
            EXPECT_EQ(r.err, "kqvcfg: " + exe + ": " + c.message + "\n") << args[0];
            EXPECT_EQ(readBytes(exe), damaged);
            EXPECT_EQ(modified().tv_sec, 1100000000);
        }
    }
    std::vector<std::string> left = dir.entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"KQV.EXE", "a.cfg"})) << "nothing written beside them";
}

// A failure the full-screen program ends silently still names its cause
// on the command line.
TEST_F(CliExeTest, FailedSeeksAndClosesNameTheirCause) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    struct Case {
        // A pointer to the FaultyFiles switch this case turns on.
        bool FaultyFiles::*fault;
        std::vector<std::string> args;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {&FaultyFiles::failSeek, {"show", exe}, "KQV.EXE", "Seek Error. (Input/output error)"},
        {&FaultyFiles::failSeek, {"apply", cfg, exe}, "KQV.EXE", "Seek Error. (Input/output error)"},
        {&FaultyFiles::failClose, {"show", exe}, "KQV.EXE", "Close Error. (Input/output error)"},
        {&FaultyFiles::failClose, {"show", cfg}, "a.cfg", "Close Error. (Input/output error)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        FaultyFiles faulty;
        faulty.*c.fault = true;
        // The faulty layer is installed only for the cli call and the host files put back straight
        // after, so nothing after it runs with the fault.
        platform::setFiles(faulty);
        const CliResult r = cli(c.args);
        platform::setFiles(platform::hostFiles());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kqvcfg: " + file(c.file) + ": " + c.message + "\n");
        // Each handle opened through the faulty layer must be closed again, even on the paths
        // where a seek or close fails.
        EXPECT_EQ(faulty.openHandles, 0);
        EXPECT_EQ(readBytes(exe), original);
    }
}

// A failure at each step of a write, with the system's reason taken where
// it failed; the file either stays as it was or changed and says so, in
// text and in the object --json prints for it.
TEST_F(CliExeTest, FailuresNameTheirReasonAndTellWhetherTheFileChanged) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    const Bytes cfgBytes = readBytes(cfg);
    const std::string fresh = file("NEW.CFG");
    // One injected failure: the command it hits, the expected status, the message, whether the
    // target file changed, and the kind the JSON object gives.
    struct Case {
        const char* name;
        std::function<void(FaultyFiles&)> fault;
        std::vector<std::string> args;
        int status;
        std::string err;  // after "kqvcfg: FILE: "
        bool changed;
        const char* kind;  // of the error (or of the warning, when written)
    };
    const std::string json = "--json";
    // The cases cover each step of a write: creating, writing, flushing, renaming, opening the
    // executable, writing its record and keeping its times. A held lock gives status 75 instead of
    // 1.
    const Case cases[] = {
        {"no room for a new file", [](FaultyFiles& f) { f.failCreate = true, f.error = ENOSPC; }, {"defaults", fresh}, 1,
         "Unable to create file. (No space left on device)", false, "cannot-create"},
        {"disk full while writing", [](FaultyFiles& f) { f.writeBudget = 0, f.failedWriteIsError = true, f.error = ENOSPC; },
         {"defaults", fresh}, 1, "Write Error. (No space left on device)", false, "write"},
        {"flush fails", [](FaultyFiles& f) { f.failCommit = true; }, {"set", cfg, "default-radix=8"}, 1,
         "Write Error. (Input/output error)", false, "write"},
#ifndef _WIN32
        {"rename fails",
         [](FaultyFiles&) {
             // Rename is replaced through the POSIX call table to fail with EXDEV; the host calls
             // are restored after each cli call.
             platform::PosixCalls calls = platform::hostPosixCalls();
             calls.rename = [](const char*, const char*) {
                 errno = EXDEV;
                 return -1;
             };
             platform::setPosixCalls(calls);
         },
         {"set", cfg, "default-radix=8"}, 1, "Write Error. (Invalid cross-device link)", false, "write"},
#endif
        {"executable not opened", [](FaultyFiles& f) { f.failOpenForUpdate = true, f.error = EACCES; }, {"apply", cfg, exe}, 1,
         "Unable to open file. (Permission denied)", false, "cannot-open"},
        {"record not written", [](FaultyFiles& f) { f.writeBudget = 0, f.failedWriteIsError = true, f.error = ENOSPC; },
         {"apply", cfg, exe}, 1, "Write Error. (No space left on device)", false, "write"},
        {"times may not be set", [](FaultyFiles& f) { f.notOwner = true; }, {"apply", cfg, exe}, 1,
         "its date and time can be kept only by its owner; nothing written (--touch writes it with the time of "
         "the change)",
         false, "times-not-keepable"},
        {"... unless the change may have its own time", [](FaultyFiles& f) { f.notOwner = true; },
         {"apply", "--touch", json, cfg, exe}, 0, "", true, nullptr},
        {"times not set back after the write", [](FaultyFiles& f) { f.failSetStamp = true, f.error = EPERM; },
         {"apply", json, cfg, exe}, 0, "warning: written, but its date and time could not be kept (Operation not permitted)",
         true, "times-not-kept"},
        {"another writer holds the file", [](FaultyFiles& f) { f.failLock = true; }, {"set", cfg, "default-radix=8"},
         75, "File is busy; try again.", false, "busy"},
    };
    // The executable and the config file are rewritten, and the new file removed, before every
    // run, so each case starts from the same files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(exe, original);
        writeBytes(cfg, cfgBytes);
        std::remove(fresh.c_str());
        FaultyFiles faulty;
        c.fault(faulty);
        platform::setFiles(faulty);
        const CliResult r = cli(c.args);
        platform::setFiles(platform::hostFiles());
#ifndef _WIN32
        platform::setPosixCalls(platform::hostPosixCalls());
#endif
        // The file the message names: the executable when it is the last argument, the config file
        // for set, otherwise the new file that defaults creates.
        const std::string& target = c.args.back() == exe ? exe : c.args[0] == "set" ? cfg : fresh;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err.empty() ? "" : "kqvcfg: " + target + ": " + c.err + "\n");
        EXPECT_EQ(faulty.openHandles, 0);
        // A new file that was never created counts as empty, so 'changed' is false when defaults
        // left nothing.
        const Bytes now = target == fresh ? (access(fresh.c_str(), F_OK) == 0 ? readBytes(fresh) : Bytes{})
                                          : readBytes(target);
        const Bytes& was = target == exe ? original : target == cfg ? cfgBytes : Bytes{};
        // changed must follow the bytes: the warning cases after a write, and --touch, report a
        // change, and every error reports none.
        EXPECT_EQ(now != was, c.changed);
        // This also checks that a failed defaults removes a partly written NEW.CFG.
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"KQV.EXE", "a.cfg"})) << "no new file left";

        // The same with --json: one object, the error's kind and message.
        writeBytes(exe, original);
        writeBytes(cfg, cfgBytes);
        std::remove(fresh.c_str());
        std::vector<std::string> args = c.args;
        // --json is inserted after the command name unless the case already has it.
        if (std::find(args.begin(), args.end(), json) == args.end()) {
            args.insert(args.begin() + 1, json);
        }
        // A fresh FaultyFiles with the same fault, so handle counts from the first run do not
        // carry over.
        FaultyFiles again;
        c.fault(again);
        platform::setFiles(again);
        const CliResult j = cli(args);
        platform::setFiles(platform::hostFiles());
#ifndef _WIN32
        platform::setPosixCalls(platform::hostPosixCalls());
#endif
        EXPECT_EQ(j.status, c.status);
        cli::JsonValue o;
        ASSERT_TRUE(cli::JsonReader::parse(j.out, o)) << j.out;
        EXPECT_EQ(o.member("format")->number, 1);
        EXPECT_EQ(o.member("file")->text, target);
        EXPECT_EQ(o.member("changed")->boolean, c.changed);
        // A successful run reports a problem under warning, a failed one under error; when no kind
        // is expected, that member must be null.
        const cli::JsonValue* error = o.member(c.status == 0 ? "warning" : "error");
        EXPECT_EQ(error->type, c.kind == nullptr ? cli::JsonValue::Type::null : cli::JsonValue::Type::object);
        if (c.kind != nullptr) {
            EXPECT_EQ(error->member("kind")->text, c.kind);
            // In JSON the message leaves out the 9-character 'warning: ' prefix that the text form
            // carries.
            EXPECT_EQ(error->member("message")->text, c.err.substr(c.status == 0 ? 9 : 0));
        }
        if (c.changed) {
            // Running the same command again on the changed file must report no change.
            cli::JsonValue rerun;
            ASSERT_TRUE(cli::JsonReader::parse(cli(args).out, rerun));
            EXPECT_FALSE(rerun.member("changed")->boolean) << "a rerun changes nothing";
        }
    }
}

// With the executable at mode 0444, show still reads it, while set fails to open it for update and
// leaves its bytes unchanged.
TEST_F(CliExeTest, ReadingAnExecutableNeedsNoWritePermission) {
    ::chmod(exe.c_str(), 0444);
    const CliResult r = cli({"show", exe});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("default-radix="), std::string::npos);
    EXPECT_EQ(cli({"set", exe, "default-radix=2"}).err,
              "kqvcfg: " + exe + ": Unable to open file. (Read-only file)\n");
    EXPECT_EQ(readBytes(exe), original);
}

// Control bytes in the directory must come out as glyphs in UTF-8 in both the JSON and the text
// form, and set must turn those glyphs back into the same bytes.
TEST_F(CliTest, JsonCarriesTextAsUtf8Strings) {
    ConfigRecord r = defaultRecord;
    // Quotes, a backslash and control bytes, which the PC shows as glyphs.
    const char dirBytes[] = "A\"B\x01\x0A\\";
    // sizeof dirBytes includes the terminating NUL, so the directory ends right after the
    // backslash.
    std::memcpy(&r.bytes[rec::installDir], dirBytes, sizeof dirBytes);
    const std::string cfg = writeRecord("a.cfg", r);
    const CliResult j = cli({"show", "--json", cfg});
    ASSERT_EQ(j.status, 0);
    // The quote and backslash are escaped, the control bytes appear as their glyphs, and the
    // directory is the last member, closing two objects.
    EXPECT_NE(j.out.find("\"default-radix\": \"16\", "), std::string::npos);
    EXPECT_NE(j.out.find("\"directory\": \"A\\\"B\u263A\u25D9\\\\\"}}\n"), std::string::npos) << j.out;

    // The text form gives the same glyphs, and set takes them back.
    const std::string shown = valueOf(showLines(cfg), "directory");
    EXPECT_EQ(shown, "A\"B\u263A\u25D9\\");
    const std::string copy = writeRecord("b.cfg", defaultRecord);
    ASSERT_EQ(cli({"set", copy, "directory=" + shown}).status, 0);
    // Comparing sizeof dirBytes bytes also covers the NUL, so set must store exactly the original
    // bytes.
    EXPECT_EQ(std::memcmp(&readRecord(copy).bytes[rec::installDir], dirBytes, sizeof dirBytes), 0);
}

// A record whose every setting holds a value of its table, chosen at random.
ConfigRecord randomRecord(std::mt19937& rng) {
    // pick(n) returns a value from 0 to n - 1.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    ConfigRecord r = defaultRecord;
    const Setting* settings[] = {&setting::keyboardKeeper, &setting::switchPid,    &setting::exprLanguage,
                                 &setting::defaultRadix,   &setting::exprFormat,   &setting::screenHeight,
                                 &setting::restrictHeight, &setting::outputMode,   &setting::swapMode,
                                 &setting::swapType,       &setting::paletteSaving, &setting::completeSave,
                                 &setting::byteDecoding,   &setting::unassemblyCase, &setting::horizRegs,
                                 &setting::vertRegs,       &setting::onlineHelp,   &setting::keySet};
    // Each table setting gets a value of its own table, so show always prints a name the table
    // knows.
    for (const Setting* s : settings) {
        storeSetting(r, *s, s->table[pick(optionCount(s->table))].value);
    }
    // The interrupt base is drawn from 0x78 to 0xE8, the range set accepts.
    r.setByte(rec::picIrqBase, static_cast<std::uint8_t>(0x78 + pick(0xE8 - 0x78 + 1)));
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        // Colours may be any byte value.
        r.setByte(rec::colours + i, static_cast<std::uint8_t>(rng()));
    }
    // Break keys as byte strings zero-padded to 8 bytes; copying all 8 also clears the tail of
    // whatever key was there before.
    const std::uint8_t breakKeys[][8] = {{0x01, 0x46}, {0x10, 0xE0, 0x1C}, {0x10, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5},
                                         {0x2E, 0x3B}, {0x28, 0x1E},       {0x03, 0x57}};
    const auto& bk = breakKeys[pick(std::size(breakKeys))];
    std::copy(bk, bk + 8, r.bytes.begin() + rec::breakKeyShift);
    // Half the time the record gets distinct custom keys. Otherwise a custom key set picked above
    // becomes set A, since set refuses Custom without custom keys.
    if (pick(2) == 1) {
        // Distinct named keys for the 26 commands.
        std::vector<std::uint16_t> keys;
        // Every named extended key except 0x9E, shifted into the high byte; shuffling and taking
        // the first commandCount gives distinct keys, and needs at least that many named keys.
        for (std::size_t scan = 1; scan < extendedKeyCount; ++scan) {
            if (ExtendedKeyNames[scan] != nullptr && scan != 0x9E) {
                keys.push_back(static_cast<std::uint16_t>(scan << 8));
            }
        }
        std::shuffle(keys.begin(), keys.end(), rng);
        for (std::size_t slot = 0; slot < commandCount; ++slot) {
            r.setWord(rec::customKeys + 2 * slot, keys[slot]);
        }
    } else if (settingValue(r, setting::keySet) == keySetValue::custom) {
        storeSetting(r, setting::keySet, keySetValue::setA);
    }
    // A directory of 0 to 60 bytes from 0x20 to 0x7E, then a backslash if it does not already end
    // with one, as set would store it.
    const std::size_t dirLength = pick(61);
    for (std::size_t i = 0; i < dirLength; ++i) {
        r.setByte(rec::installDir + i, static_cast<std::uint8_t>(0x20 + pick(0x5F)));
    }
    if (dirLength > 0 && r.byte(rec::installDir + dirLength - 1) != '\\') {
        r.setByte(rec::installDir + dirLength, '\\');
    }
    return r;
}

// For 40 records from a fixed seed, so a failure repeats, each show line becomes an argument to
// set on a default file. The result must equal the original with its checksum stored.
TEST_F(CliTest, ShowThenSetReproducesTheRecord) {
    std::mt19937 rng(20261212);
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const ConfigRecord original = randomRecord(rng);
        const std::string from = writeRecord("from.cfg", original);
        const std::string to = writeRecord("to.cfg", defaultRecord);
        std::vector<std::string> args{"set", to};
        for (const std::string& line : showLines(from)) {
            args.push_back(line);
        }
        const CliResult r = cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        ConfigRecord expected = original;
        storeChecksum(expected);
        EXPECT_EQ(readRecord(to), expected);
    }
}

// show A | set B -, over generated records: B then holds A's settings,
// values no table holds, a break key without a name and a missing set of
// custom keys included.
TEST_F(CliTest, ShowPipedIntoSetMakesTheFilesTheSame) {
    std::mt19937 rng(20261213);
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        ConfigRecord a = randomRecord(rng);
        // Every fourth record from index 1 gets a radix no table holds and a break key without a
        // name, plus, when it has custom keys, a word no key gives, a key on two commands and an
        // empty slot. From index 3 the custom set is named with its first slot cleared.
        if (n % 4 == 1) {
            a.setByte(rec::defaultRadix, 3);
            // A break key whose bytes have no name.
            a.setByte(rec::breakKeyShift, 0x04);
            std::fill_n(a.bytes.begin() + rec::breakKeyCode, 7, 0);
            if (cli::hasCustomKeys(a)) {
                a.setWord(rec::customKeys + 2 * 25, 0xFFFF);
                // Two commands on one key, and a slot without one.
                a.setWord(rec::customKeys + 2 * 24, a.word(rec::customKeys + 2 * 23));
                a.setWord(rec::customKeys + 2 * 22, 0);
            }
        }
        if (n % 4 == 3) {
            // The custom set named, without custom keys.
            storeSetting(a, setting::keySet, keySetValue::custom);
            a.setWord(rec::customKeys, 0);
        }
        const std::string from = writeRecord("a.cfg", a);
        // The target starts as a different random record, so settings set does not write would
        // show up in diff.
        const std::string to = writeRecord("b.cfg", randomRecord(rng));
        const CliResult shown = cli({"show", from});
        // The second argument to cli becomes standard input; '-' makes set read the NAME=VALUE
        // lines from it.
        const CliResult set = cli({"set", to, "-"}, shown.out);
        ASSERT_EQ(set.status, 0) << set.err << shown.out;
        // No setting differs; bytes no setting shows (after the directory's
        // terminator, say) are not carried by show.
        const CliResult d = cli({"diff", from, to});
        // diff either finds nothing or reports only record bytes outside every setting, and its
        // status is 1 exactly when it prints.
        EXPECT_TRUE(d.out.empty() || d.out.starts_with("record bytes no setting shows differ at offsets "))
            << d.out;
        EXPECT_EQ(d.status, d.out.empty() ? 0 : 1);
        // Whether custom keys exist must carry over, including records that name the custom set
        // without any.
        EXPECT_EQ(cli::hasCustomKeys(readRecord(to)), cli::hasCustomKeys(a));
    }
}

}  // namespace
}  // namespace kqv::test
