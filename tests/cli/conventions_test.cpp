// The command line as scripts use it: options, "--", "-" for standard
// input and output, statuses, and the reasons messages give.
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cli/cli_settings.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"

namespace kqv::test {
namespace {

// Runs each case in the test's directory, so that names starting with '-'
// are names there.
class ConventionsTest : public CliTest {
protected:
    std::string before;
    // Records the working directory before the test so TearDown can return to it. If getcwd fails,
    // for example on a path longer than the 4096-byte buffer, it falls back to "/". The chdir is
    // an ASSERT, so a test whose directory cannot be entered stops in SetUp. It never runs with
    // relative names such as "-n.cfg" or "sub" resolving somewhere else.
    void SetUp() override {
        char cwd[4096];
        before = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
    // Goes back to the saved directory. Without this, later tests in the process would keep this
    // test's directory as their working directory.
    void TearDown() override { EXPECT_EQ(::chdir(before.c_str()), 0); }

    // Sorted so that each Case::files list can be written in a fixed order. For example, "-n.cfg"
    // sorts before "A.CFG" because '-' is 0x2D and 'A' is 0x41.
    std::vector<std::string> entries() const {
        std::vector<std::string> e = dir.entries();
        std::sort(e.begin(), e.end());
        return e;
    }
    // The default record with its checksum stored, as a byte string. It is the exact output
    // expected from "defaults -" and from "extract A.CFG -", and the standard input given to the
    // cases that read "-".
    static std::string defaultBytes() {
        ConfigRecord r = defaultRecord;
        storeChecksum(r);
        return std::string(r.bytes.begin(), r.bytes.end());
    }
};

// One invocation of the command line: its arguments, its standard input, and the status, output
// and directory contents expected afterwards.
struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;  // the whole of standard output, or its start when it ends in "..."
    std::vector<std::string> files;  // every file in the directory afterwards
};

// A.CFG holds the default record and B.CFG differs only in its default radix. The cases run in the
// order listed against these two files.
TEST_F(ConventionsTest, ArgumentVectors) {
    writeRecord("A.CFG", defaultRecord);
    ConfigRecord b = defaultRecord;
    // Since only this byte differs, "diff A.CFG B.CFG" prints exactly one line, "default-radix: 16
    // -> 10".
    b.setByte(rec::defaultRadix, 10);
    writeRecord("B.CFG", b);
    // Ends in "..." so only the first line of the help text is compared.
    const std::string help = "Usage: kqvcfg [--exe PATH] [--no-mouse] [FILE]\n...";
    const std::vector<std::string> ab{"A.CFG", "B.CFG"};
    // Order matters here. The diff cases read B.CFG before the set cases change it. The accepted
    // "set B.CFG - online-help=Exclude" case leaves B.CFG holding default-radix=2 and
    // online-help=Exclude, and the checks after the loop look for those two values.
    const std::vector<Case> cases = {
        {{"defaults", "--", "-n.cfg"}, "", 0, "", {"-n.cfg", "A.CFG", "B.CFG"}},
        {{"defaults", "-n"}, "", 2, "", ab},
        {{"defaults", "--help"}, "", 0, help, ab},
        {{"show", "--jsno", "A.CFG"}, "", 2, "", ab},
        {{"show", "A.CFG", "--json"}, "", 0, "{\"format\": 1, \"file\": \"A.CFG\", ...", ab},
        {{"show", "--", "--json"}, "", 1, "", ab},
        {{"check", "--version"}, "", 0, "kqvcfg 1.00...", ab},
        {{"--", "show"}, "", -1, "", ab},
        {{"-"}, "", 2, "", ab},
        {{"diff", "A.CFG", "A.CFG"}, "", 0, "", ab},
        {{"diff", "A.CFG", "B.CFG"}, "", 1, "default-radix: 16 -> 10\n", ab},
        {{"diff", "A.CFG", "none.cfg"}, "", 2, "", ab},
        {{"diff", "-", "B.CFG"}, defaultBytes(), 1, "default-radix: 16 -> 10\n", ab},
        {{"diff", "-", "-"}, defaultBytes(), 2, "", ab},
        {{"defaults", "-"}, "", 0, defaultBytes(), ab},
        {{"extract", "A.CFG", "-"}, "", 0, defaultBytes(), ab},
        {{"show", "-"}, defaultBytes(), 0, "keyboard-keeper=None\n...", ab},
        {{"check", "-"}, defaultBytes(), 0, "-: OK (configuration)\n", ab},
        {{"check", "-"}, "not a record", 1, "-: FAILED (no configuration record found)\n", ab},
        {{"set", "B.CFG", "-", "online-help=Exclude"}, "# radix\n\ndefault-radix=2\n", 0, "", ab},
        {{"set", "B.CFG", "-"}, "default-radix=2\nradix\n", 2, "", ab},
        {{"set", "-", "default-radix=2"}, "", 2, "", ab},
        {{"apply", "A.CFG", "-"}, "", 2, "", ab},
        {{"names", "default-radix"}, "", 0, "2\n8\n10\n16\n", ab},
        {{"names", "--commands"}, "", 0, "show --json\ncheck --json --quiet\nset --dry-run -n --json --touch --exit-code --file\n...", ab},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) {
            line += a + " ";
        }
        // The arguments joined with spaces, so a failure names the invocation that produced it.
        SCOPED_TRACE(line);
        // c.input is given as standard input, even when empty.
        const CliResult r = cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The out field is a prefix when it ends in "...". For "kqvcfg 1.00...", which is 14
        // characters, only the first 11 ("kqvcfg 1.00") are compared. An output shorter than that
        // prefix fails, because substr returns the whole shorter string.
        if (c.out.ends_with("...")) {
            EXPECT_EQ(r.out.substr(0, c.out.size() - 3), c.out.substr(0, c.out.size() - 3));
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // Status 2 is a usage error, but diff's trouble with a file.
        const bool usage = r.status == 2 && c.args[0] != "diff";
        // The hint must appear exactly when the status is a usage error. So a status of 0 or 1, or
        // diff's 2, must not print it.
        EXPECT_EQ(usage, r.err.find("Try 'kqvcfg --help'") != std::string::npos) << r.err;
        // Only the "-- -n.cfg" case creates a file. The unlink after each case removes it, so
        // every later case again expects only A.CFG and B.CFG; unlink failing when the file is
        // absent is ignored.
        EXPECT_EQ(entries(), c.files);
        ::unlink("-n.cfg");
    }
    // Reads B.CFG as left by the set cases inside the loop.
    const std::vector<std::string> shown = showLines("B.CFG");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "default-radix=2"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "online-help=Exclude"), shown.end());
}

// Builds an executable with makeExe(900, 100) and copies a checksummed record into it at offset
// 900. sealCrc is called after the copy, so the CRC covers the record. The whole executable is
// then passed through standard input to show and extract.
TEST_F(ConventionsTest, AnExecutableComesThroughStandardInputAndOut) {
    Bytes exe = makeExe(900, 100);
    ConfigRecord r = defaultRecord;
    // Changes one colour byte, shown as colour.cs-ip-bar=0x1E. The checksum is stored after the
    // change so the record still passes its own check.
    r.setByte(rec::colours + 4, 0x1E);
    storeChecksum(r);
    std::copy(r.bytes.begin(), r.bytes.end(), exe.begin() + 900);
    sealCrc(exe, 900);
    const std::string input(exe.begin(), exe.end());
    const CliResult shown = cli({"show", "-"}, input);
    EXPECT_NE(shown.out.find("colour.cs-ip-bar=0x1E\n"), std::string::npos) << shown.err;
    // Extracting from "-" to "-" must give exactly the record's bytes.
    EXPECT_EQ(cli({"extract", "-", "-"}, input).out, std::string(r.bytes.begin(), r.bytes.end()));
    // Flips one bit after sealing, so the CRC no longer matches. The message names the input
    // "(standard input)".
    exe[5] ^= 1;
    EXPECT_EQ(cli({"show", "-"}, std::string(exe.begin(), exe.end())).err,
              "kqvcfg: (standard input): the executable has been modified (its CRC does not match)\n");
}

// Each case must exit with status 1 and print the whole message shown, with the reason in
// parentheses. The cases cover a missing file, a directory, a FIFO, a device, a directory as the
// output name, and a path under a directory that does not exist.
TEST_F(ConventionsTest, MessagesSayWhyAFileCouldNotBeUsed) {
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"show", "missing.cfg"}, "kqvcfg: missing.cfg: Unable to open file. (No such file or directory)\n"},
        {{"show", "sub"}, "kqvcfg: sub: Unable to open file. (Is a directory)\n"},
        {{"show", "pipe"}, "kqvcfg: pipe: Unable to open file. (Is a FIFO)\n"},
        {{"show", "/dev/null"}, "kqvcfg: /dev/null: Unable to open file. (Is a device)\n"},
        {{"defaults", "sub"}, "kqvcfg: sub: Unable to create file. (Is a directory)\n"},
        {{"defaults", "nowhere/x.cfg"}, "kqvcfg: nowhere/x.cfg: Unable to create file. (No such file or directory)\n"},
    };
    // chmod with mode 0 clears every permission bit, so an ordinary user gets "Permission denied"
    // on open.
    if (::geteuid() != 0) {  // root may read anything
        writeRecord("locked.cfg", defaultRecord);
        ::chmod("locked.cfg", 0);
        cases.push_back({{"show", "locked.cfg"}, "kqvcfg: locked.cfg: Unable to open file. (Permission denied)\n"});
    }
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[1]);
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, message);
    }
}

// runCommandLine is called directly, with the slave side of a pseudo-terminal as standard output.
// Both byte-writing commands must refuse it with status 1. The message goes to an in-memory
// stream.
TEST_F(ConventionsTest, BytesAreNeverWrittenToATerminal) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE* terminal = ::fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    writeRecord("A.CFG", defaultRecord);
    for (const std::vector<const char*>& argv : {std::vector<const char*>{"kqvcfg", "defaults", "-"},
                                                 std::vector<const char*>{"kqvcfg", "extract", "A.CFG", "-"}}) {
        SCOPED_TRACE(argv[1]);
        char* errText = nullptr;
        std::size_t errSize = 0;
        // open_memstream updates errText and errSize only on flush or close. That is why err is
        // closed before the text is read, and why the buffer is freed afterwards.
        std::FILE* err = open_memstream(&errText, &errSize);
        cli::ScreenOptions screen;
        EXPECT_EQ(cli::runCommandLine(static_cast<int>(argv.size()), argv.data(), stdin, terminal, err, screen), 1);
        std::fclose(err);
        EXPECT_EQ(std::string(errText, errSize),
                  "kqvcfg: -: standard output is a terminal; redirect it to a file or a pipe\n");
        std::free(errText);
    }
    // Closing the FILE also closes the slave descriptor; the master is closed separately.
    std::fclose(terminal);
    ::close(master);
}

// Each set overwrites the break key on A.CFG before show reads it back. F11 is shown as 0x57 and
// F12 as 0x58, and modifiers keep their place. "shift+f11" comes back as "Shift+0x57", and a
// number given directly stays as it is.
TEST_F(ConventionsTest, BreakKeyTakesF11AndF12ForTheNumbersShown) {
    writeRecord("A.CFG", defaultRecord);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"F11", "0x57"}, {"Ctrl+F12", "Ctrl+0x58"}, {"0x57", "0x57"}, {"shift+f11", "Shift+0x57"}};
    for (const auto& [given, shown] : cases) {
        SCOPED_TRACE(given);
        const CliResult r = cli({"set", "A.CFG", "break-key=" + given});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(valueOf(showLines("A.CFG"), "break-key"), shown);
    }
}

// With no further argument, names lists the name of every setting in namedSettings, one per line
// and in that order.
TEST_F(ConventionsTest, NamesAreTheSettingsTheProgramKnows) {
    std::string all;
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        all += s.name + "\n";
    }
    EXPECT_EQ(cli({"names"}).out, all);
    // Every value listed is one set takes.
    writeRecord("A.CFG", defaultRecord);
    // For three settings, every value that names lists is fed back to set on A.CFG.
    for (const char* name : {"key-definitions", "screen-height", "key.run"}) {
        const CliResult values = cli({"names", name});
        ASSERT_NE(values.out, "");
        std::size_t start = 0;
        // Walks the output one '\n'-ended line at a time. A last line without a newline would not
        // be visited.
        for (std::size_t nl; (nl = values.out.find('\n', start)) != std::string::npos; start = nl + 1) {
            const std::string value = values.out.substr(start, nl - start);
            if (value == "Custom") {
                continue;  // needs custom keys
            }
            // A key may already belong to another command.
            const CliResult r = cli({"set", "A.CFG", std::string(name) + "=" + value});
            // A refusal is allowed only when the value is a key already held by another command.
            EXPECT_TRUE(r.status == 0 || r.err.find("is also the key of") != std::string::npos)
                << name << "=" << value << ": " << r.err;
        }
    }
    // A name that is no setting is a usage error.
    EXPECT_EQ(cli({"names", "radix"}).status, 2);
}

}  // namespace
}  // namespace kqv::test
