// What the commands that write a file may replace, which records they pass
// on, and how names reach the terminal.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cli/quoted_name.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"
#ifndef _WIN32
#include "platform/host/posix_calls.h"
#endif

namespace kqv::test {
namespace {

// Copies the default record, sets its default-radix byte and recomputes the checksum, so the
// result is a valid record that differs from the defaults only in radix; for example, withRadix(8)
// has a default-radix of 8.
ConfigRecord withRadix(std::uint8_t radix) {
    ConfigRecord r = defaultRecord;
    r.setByte(rec::defaultRadix, radix);
    storeChecksum(r);
    return r;
}

// Copies the record's bytes into a Bytes vector so it can be compared directly with what readBytes
// returns for a file.
Bytes bytesOf(const ConfigRecord& r) { return Bytes(r.bytes.begin(), r.bytes.end()); }

// Runs each kind of existing or missing output against both "defaults" and "extract". Each run
// must either refuse with that kind's message and leave the bytes untouched, or write the expected
// record.
TEST_F(CliTest, ConfigurationWritersReplaceOnlyConfigurationFiles) {
    // The source holds radix 8, so extract must write exactly written8, while defaults writes the
    // default record with its checksum stored.
    const std::string source = writeRecord("source.cfg", withRadix(8));
    const Bytes written8 = bytesOf(withRadix(8));
    ConfigRecord defaults = defaultRecord;
    storeChecksum(defaults);
    const Bytes writtenDefaults = bytesOf(defaults);
    // A valid configuration followed by one extra byte, which a rewrite must keep after the new
    // record.
    Bytes oldConfig = bytesOf(withRadix(2));
    oldConfig.push_back('\n');
    Bytes badVersion = bytesOf(withRadix(2));
    badVersion[rec::version + 1] = 0x02;  // checksum no longer matches either

    // When exists is false, nothing is created at the output path, so the writer sees a name with
    // no file behind it.
    struct Target {
        const char* name;
        bool exists;
        Bytes bytes;
        const char* refusal;  // nullptr: written
    };
    // Only the executable, the plain text and the damaged record are refused. Each has its own
    // message, and only the executable's points to apply.
    const std::vector<Target> targets = {
        {"executable", true, sealedExe(4000, 4000),
         "holds a KQV record; refusing to replace it with a configuration file (use apply)"},
        {"text file", true, Bytes{'n', 'o', 't', 'e', 's', '\n'}, "is not a configuration file; refusing to replace it"},
        {"damaged configuration", true, badVersion, "is not a valid configuration file; refusing to replace it"},
        {"empty file", true, Bytes{}, nullptr},
        {"configuration file", true, oldConfig, nullptr},
        {"new name", false, Bytes{}, nullptr},
    };
    // Six targets times two commands gives twelve runs, each starting from a freshly made output.
    for (const Target& t : targets) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"defaults"}, std::vector<std::string>{"extract", source}}) {
            SCOPED_TRACE(std::string(t.name) + ", " + command[0]);
            // The output is removed first so that a file left by the previous run cannot turn the
            // "new name" case into an existing file.
            const std::string out = file("out");
            std::remove(out.c_str());
            if (t.exists) {
                writeBytes(out, t.bytes);
            }
            std::vector<std::string> args = command;
            args.push_back(out);
            const CliResult r = cli(args);
            // A refusal must exit with status 1, print one line of the form "kqvcfg: <path>:
            // <reason>", and leave the old bytes exactly as they were.
            if (t.refusal != nullptr) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, "kqvcfg: " + out + ": " + t.refusal + "\n");
                EXPECT_EQ(readBytes(out), t.bytes);
            } else {
                EXPECT_EQ(r.status, 0) << r.err;
                // What followed a configuration file's record stays.
                Bytes wanted = command[0] == "defaults" ? writtenDefaults : written8;
                // Only bytes past recordSize are kept. oldConfig is one byte longer than a record,
                // so its trailing newline follows the new record, while the empty file and the new
                // name add nothing.
                if (t.bytes.size() > recordSize) {
                    wanted.insert(wanted.end(), t.bytes.begin() + recordSize, t.bytes.end());
                }
                EXPECT_EQ(readBytes(out), wanted);
            }
        }
    }
    // The arguments swapped, or the executable twice: it stays as it was.
    const Bytes exe = sealedExe(4000, 4000);
    // Writing a configuration over the executable is refused, even when the executable is also the
    // source; only the status is checked here, and the bytes are compared afterwards.
    writeBytes(file("KQV.EXE"), exe);
    EXPECT_EQ(cli({"extract", source, file("KQV.EXE")}).status, 1);
    EXPECT_EQ(cli({"extract", file("KQV.EXE"), file("KQV.EXE")}).status, 1);
    EXPECT_EQ(readBytes(file("KQV.EXE")), exe);
}

#ifndef _WIN32
// Every writer against every kind of target: what it may write is written,
// the rest is refused with what it is, and stays as it was. The name is
// resolved once, so no link leads a write around the rule.
TEST_F(CliTest, EveryWriterWritesOnlyWhatItMay) {
    const std::string source = writeRecord("source.cfg", withRadix(8));
    const Bytes exe = sealedExe(2000, 500);
    const Bytes config = bytesOf(withRadix(2));
    const Bytes text{'n', 'o', 't', 'e', 's', '\n'};
    const std::string noFile = "Unable to open file. (No such file or directory)";
    const std::string noRecord = "no configuration record found";
    const std::string loop = "(Too many levels of symbolic links)";
    // The defaults column also serves extract (see the refusal choice below), since both replace
    // the whole file. set and apply read the target, so they fail where there is nothing to read.
    struct Target {
        const char* name;
        std::function<void(const std::string&)> make;  // the target at the path given
        std::string defaults, set, apply;              // "" when written
    };
    // ASSERT_EQ inside a lambda returning void stops only that lambda, so a failed symlink ends
    // the target's setup but not the test.
    auto link = [](const std::string& to, const std::string& path) { ASSERT_EQ(symlink(to.c_str(), path.c_str()), 0); };
    const std::vector<Target> targets = {
        {"new name", [](const std::string&) {}, "", noFile, noFile},
        {"empty file", [](const std::string& p) { writeBytes(p, {}); }, "", noRecord, noRecord},
        {"configuration file", [&](const std::string& p) { writeBytes(p, config); }, "", "", ""},
        {"executable", [&](const std::string& p) { writeBytes(p, exe); },
         "holds a KQV record; refusing to replace it with a configuration file (use apply)", "", ""},
        {"text file", [&](const std::string& p) { writeBytes(p, text); },
         "is not a configuration file; refusing to replace it", noRecord, noRecord},
        {"directory", [](const std::string& p) { mkdir(p.c_str(), 0755); }, "Unable to create file. (Is a directory)",
         "Unable to open file. (Is a directory)", "Unable to open file. (Is a directory)"},
        {"FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "Unable to create file. (Is a FIFO)",
         "Unable to open file. (Is a FIFO)", "Unable to open file. (Is a FIFO)"},
        {"dangling link", [&](const std::string& p) { link("made.cfg", p); }, "", noFile, noFile},
        {"chain of links past the system's limit",
         [&](const std::string& p) {
             // Builds out0 pointing to real.exe, then each outN pointing to out(N-1) up to out44,
             // and finally out pointing to out44. Following out therefore passes 46 links, which
             // must produce the too-many-levels error rather than reach the executable.
             writeBytes(file("real.exe"), exe);
             std::string to = "real.exe";
             for (int i = 0; i < 45; ++i) {
                 link(to, p + std::to_string(i));
                 to = "out" + std::to_string(i);
             }
             link(to, p);
         },
         "Unable to create file. " + loop, "Unable to open file. " + loop, "Unable to open file. " + loop},
    };
    for (const Target& t : targets) {
        for (const char* writer : {"defaults", "extract", "set", "apply"}) {
            SCOPED_TRACE(std::string(t.name) + ", " + writer);
            // The directory is emptied so that links and files from the last run cannot remain;
            // the source is therefore written again.
            dir.clear();
            writeRecord("source.cfg", withRadix(8));
            const std::string out = file("out");
            t.make(out);
            // The entry list and the state are snapshots, so a refusal can be shown to change
            // neither the target nor anything beside it, such as a temporary file.
            const std::vector<std::string> before = dir.entries();
            const std::string was = stateOf(out);
            const std::string w = writer;
            const CliResult r = w == "defaults"  ? cli({"defaults", out})
                                : w == "extract" ? cli({"extract", source, out})
                                : w == "set"     ? cli({"set", out, "default-radix=10"})
                                                 : cli({"apply", source, out});
            // extract falls through to t.defaults, because both share the same expectations.
            const std::string& refusal = w == "set" ? t.set : w == "apply" ? t.apply : t.defaults;
            if (!refusal.empty()) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, "kqvcfg: " + out + ": " + refusal + "\n");
                EXPECT_EQ(stateOf(out), was);
                EXPECT_EQ(dir.entries(), before) << "nothing new beside it";
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            // A written target must read back through show, with the radix the writer put there:
            // 16 for defaults, 10 for set, and 8 copied from the source by extract and apply.
            const CliResult shown = cli({"show", out});
            EXPECT_EQ(shown.status, 0) << shown.err;
            const char* radix = w == "defaults" ? "16" : w == "set" ? "10" : "8";
            EXPECT_EQ(valueOf(showLines(out), "default-radix"), radix);
        }
    }
}

// A name the system cannot follow for this user (a protected link in a
// shared directory, for root) is a refusal, never a new file.
TEST_F(CliTest, ANameThatCannotBeExaminedIsRefused) {
    const Bytes exe = sealedExe(2000, 500);
    writeBytes(file("KQV.EXE"), exe);
    const std::string source = writeRecord("source.cfg", withRadix(8));
    platform::PosixCalls calls = platform::hostPosixCalls();
    // The replacement realpath fails with EACCES only for names ending in KQV.EXE and passes every
    // other name to the host call.
    calls.realpath = [](const char* path, char* resolved) -> char* {
        if (std::string(path).ends_with("KQV.EXE")) {
            errno = EACCES;
            return nullptr;
        }
        return platform::hostPosixCalls().realpath(path, resolved);
    };
    platform::setPosixCalls(calls);
    const CliResult extracted = cli({"extract", source, file("KQV.EXE")});
    const CliResult defaults = cli({"defaults", file("KQV.EXE")});
    const CliResult applied = cli({"apply", source, file("KQV.EXE")});
    // The host calls are restored right after the three runs, so the checks and everything after
    // them use the real realpath.
    platform::setPosixCalls(platform::hostPosixCalls());
    // extract and defaults report that they cannot create the file, while apply, which must read
    // it first, reports that it cannot open it.
    for (const CliResult& r : {extracted, defaults}) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "kqvcfg: " + file("KQV.EXE") + ": Unable to create file. (Permission denied)\n");
    }
    EXPECT_EQ(applied.err, "kqvcfg: " + file("KQV.EXE") + ": Unable to open file. (Permission denied)\n");
    EXPECT_EQ(readBytes(file("KQV.EXE")), exe);
}
#endif

TEST_F(CliTest, SetKeepsWhatFollowsTheRecord) {
    Bytes bytes = bytesOf(withRadix(2));
    // The tail holds a newline, a NUL and 0xFF, so set must carry arbitrary bytes past the record
    // unchanged.
    const Bytes tail{'\n', 'x', 0, 0xFF};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    writeBytes(file("a.cfg"), bytes);
    ASSERT_EQ(cli({"set", file("a.cfg"), "default-radix=16"}).status, 0);
    Bytes expected = bytesOf(withRadix(16));
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(readBytes(file("a.cfg")), expected);
}

TEST_F(CliTest, RecordsOfAnotherVersionAreRefusedButCanBeRepaired) {
    Bytes exe = sealedExe(3000, 1000);
    // The record sits at offset 3000, and the word is stored low byte first: setting the high byte
    // to 02h turns version 0100h into 0200h, as the expected message says.
    exe[3000 + rec::version + 1] = 0x02;  // outside the CRC: the executable itself still checks
    writeBytes(file("KQV.EXE"), exe);
    ConfigRecord newer = defaultRecord;
    newer.setWord(rec::version, 0x0200);
    const std::string cfg = writeRecord("newer.cfg", newer);  // its checksum holds
    const std::string good = writeRecord("good.cfg", defaultRecord);

    // Two names times five commands gives ten runs, all of which must refuse the version.
    for (const std::string& name : {file("KQV.EXE"), cfg}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", name}, std::vector<std::string>{"show", name},
              std::vector<std::string>{"extract", name, file("out.cfg")},
              std::vector<std::string>{"set", name, "default-radix=8"},
              std::vector<std::string>{"diff", good, name}}) {
            SCOPED_TRACE(args[0] + " " + name);
            const CliResult r = cli(args);
            // diff, as cmp does, keeps 1 for "different" and gives 2 for trouble;
            // check reports on standard output.
            const std::string why = "record version 0200h is not the known 0100h";
            EXPECT_EQ(r.status, args[0] == "diff" ? 2 : 1);
            EXPECT_EQ(r.out, args[0] == "check" ? name + ": FAILED (" + why + ")\n" : "");
            EXPECT_EQ(r.err, args[0] == "check" ? "" : "kqvcfg: " + name + ": " + why + "\n");
        }
    }
    // The entries are sorted before comparison because the listing order is not fixed; the list
    // proves that extract created no out.cfg.
    EXPECT_EQ(readBytes(file("KQV.EXE")), exe);
    std::vector<std::string> left = dir.entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"KQV.EXE", "good.cfg", "newer.cfg"})) << "no out.cfg written";

    // apply writes a valid record over it.
    const CliResult applied = cli({"apply", good, file("KQV.EXE")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(cli({"check", file("KQV.EXE")}).status, 0);
    EXPECT_EQ(cli({"diff", good, file("KQV.EXE")}).out, "");
}

// Plain and valid UTF-8 names pass unchanged. Anything else is wrapped in $'...', with C escapes
// for controls, quote and backslash, and \xHH for each byte that is invalid, overlong, a C1
// control such as C2 9B, or DEL.
TEST(QuotedName, ControlBytesAndInvalidUtf8AreEscaped) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"KQV.CFG", "KQV.CFG"},
        {"caf\xC3\xA9 \xE2\x98\xBA.cfg", "caf\xC3\xA9 \xE2\x98\xBA.cfg"},
        {"\x1b]0;x\a.cfg", "$'\\e]0;x\\a.cfg'"},
        {"a\nb", "$'a\\nb'"},
        {"it's\t\\", "$'it\\'s\\t\\\\'"},
        {"bad\xFFutf8\xC3", "$'bad\\xffutf8\\xc3'"},
        {"c1\xC2\x9B" "1m", "$'c1\\xc2\\x9b1m'"},
        {"del\x7F", "$'del\\x7f'"},
        {"overlong\xC0\xAF", "$'overlong\\xc0\\xaf'"},
    };
    for (const auto& [name, shown] : names) {
        EXPECT_EQ(cli::quotedName(name), shown);
    }
    // escapedText escapes control bytes without adding quotes, and it leaves a backslash as it is,
    // where quotedName doubles it.
    EXPECT_EQ(cli::escapedText("v\x1b[2J"), "v\\e[2J");
    EXPECT_EQ(cli::escapedText("C:\\DEBUG"), "C:\\DEBUG");
}

TEST_F(CliTest, NamesAndValuesInMessagesCarryNoControlBytes) {
    const std::string hostile = file("\x1b]0;x\a\n.cfg");
    const std::string good = writeRecord("good.cfg", defaultRecord);
    // The hostile name holds a valid configuration, so check reaches its OK line and the name must
    // appear quoted there.
    writeBytes(hostile, readBytes(good));
    const std::string shown = "$'" + dir.path() + "/\\e]0;x\\a\\n.cfg'";

    const CliResult checked = cli({"check", hostile});
    EXPECT_EQ(checked.out, shown + ": OK (configuration)\n");
    const CliResult missing = cli({"show", hostile + "x"});
    // The appended x falls inside the quotes, because the whole path is quoted as one name.
    EXPECT_EQ(missing.err, "kqvcfg: $'" + dir.path() + "/\\e]0;x\\a\\n.cfgx': Unable to open file. (No such file or directory)\n");
    const CliResult value = cli({"set", good, "default-radix=\x1b[2J"});
    EXPECT_NE(value.err.find("'\\e[2J' is not accepted"), std::string::npos) << value.err;
    // Besides the three runs above, an unknown command and a key name holding ESC must also keep
    // ESC and BEL out of both streams.
    for (const CliResult& r : {checked, missing, value, cli({"\x1b[2J.cfg", "x.cfg"}), cli({"set", good, "\x1b=1"})}) {
        EXPECT_EQ(r.out.find_first_of("\x1b\a"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find_first_of("\x1b\a"), std::string::npos) << r.err;
        // No name splits a message: every line is a message of its own.
        for (std::size_t at = 0; at < r.err.size(); at = r.err.find('\n', at) + 1) {
            EXPECT_TRUE(r.err.compare(at, 8, "kqvcfg: ") == 0 || r.err.compare(at, 5, "Try '") == 0) << r.err;
        }
    }
}

}  // namespace
}  // namespace kqv::test
