// What a script sees of each file: one JSON object per file, failed or not;
// statuses it can act on; damaged records never made valid; batches; dry
// runs and diff that see every byte.
#include <string>
#include <vector>

#include <cstdio>
#include <cstdlib>

#include "fuzz/strict_json.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"
#include "support/faulty_files.h"

namespace kqv::test {
namespace {

using fuzz::JsonValue;
using Type = JsonValue::Type;

// Offset of the record inside every executable this fixture writes.
constexpr std::size_t block = 3000;

class ReportsTest : public CliTest {
protected:
    // An executable whose record block holds r as it stands, checksum word
    // included, with a correct CRC.
    std::string writeExe(const std::string& name, const ConfigRecord& r) {
        // The record is copied over the built file at offset block, then sealCrc recomputes the
        // CRC over the changed bytes, so the file passes its CRC test and only the record's own
        // checksum word decides its state.
        Bytes b = makeExe(block, 200);
        std::copy(r.bytes.begin(), r.bytes.end(), b.begin() + block);
        sealCrc(b, block);
        writeBytes(file(name), b);
        return file(name);
    }

    // A record whose checksum word was changed by hand, inside an executable.
    std::string writeDamagedExe(const std::string& name) {
        // Sealed first and then altered by one byte, so the stored word is left behind and reads
        // as mismatch rather than unset.
        ConfigRecord r = defaultRecord;
        storeChecksum(r);
        r.setByte(rec::defaultRadix, 2);  // the checksum no longer matches
        return writeExe(name, r);
    }

    // One JSON document per line.
    static std::vector<JsonValue> objects(const std::string& out) {
        std::vector<JsonValue> list;
        std::size_t start = 0;
        for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
            JsonValue v;
            EXPECT_TRUE(fuzz::StrictJson::parse(out.substr(start, nl - start), v)) << out;
            EXPECT_EQ(v.member("format")->number, 1);
            list.push_back(v);
        }
        EXPECT_EQ(start, out.size());
        return list;
    }
};

TEST_F(ReportsTest, ADamagedRecordIsSaidAndNeverMadeValid) {
    const std::string damaged = writeDamagedExe("KQV.EXE");
    const std::string good = writeRecord("good.cfg", defaultRecord);
    const Bytes before = readBytes(damaged);
    const std::string damage = "the record's checksum does not match its contents";
    // Per command: its expected status and whether anything reaches standard output.
    struct Case {
        std::vector<std::string> args;
        int status;
        bool printsRecord;  // its settings still shown, or the differences
    };
    // Reading commands fail with 1 yet still print the record; diff uses 2 for trouble, apart from
    // 1 for a difference; every writing command, the dry run included, refuses without printing.
    const Case cases[] = {
        {{"show", damaged}, 1, true},
        {{"show", "--json", damaged}, 1, true},
        {{"check", damaged}, 1, true},
        {{"diff", good, damaged}, 2, true},
        {{"set", damaged, "default-radix=16"}, 1, false},
        {{"set", "-n", damaged, "default-radix=16"}, 1, false},
        {{"apply", damaged, good}, 1, false},
        {{"extract", damaged, file("out.cfg")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status);
        // The damage message may go to either stream, so both are searched together.
        EXPECT_NE((r.out + r.err).find(damage), std::string::npos) << r.out << r.err;
        EXPECT_EQ(!r.out.empty(), c.printsRecord);
        // No command, not even a refused write, may touch the damaged file.
        EXPECT_EQ(readBytes(damaged), before);
    }
    JsonValue doc;
    ASSERT_TRUE(fuzz::StrictJson::parse(cli({"show", "--json", damaged}).out, doc));
    EXPECT_EQ(doc.member("checksum")->text, "mismatch");
    // A failed set with --json still gives one object per file, with an error kind a script can
    // branch on.
    const std::vector<JsonValue> failed = objects(cli({"set", "--json", damaged, "default-radix=16"}).out);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].member("error")->member("kind")->text, "damaged");
    // apply is the repair.
    EXPECT_EQ(cli({"apply", good, damaged}).status, 0);
    EXPECT_EQ(cli({"check", damaged}).status, 0);
}

TEST_F(ReportsTest, CheckFailsWhereverTheFailingFileComes) {
    const std::string good = writeRecord("good.cfg", defaultRecord);
    const std::string exe = writeExe("OTHER.EXE", defaultRecord);
    Bytes modified = readBytes(exe);
    // Offset 10 lies before the record at 3000, so the flipped bit changes the executable's body
    // and its CRC no longer holds, which check reports as modified-executable.
    modified[10] ^= 1;
    writeBytes(file("BAD.EXE"), modified);
    const std::string bad = file("BAD.EXE");
    // Both orders are run: the failure must decide the status whether it comes first or last.
    for (const auto& order : {std::vector<std::string>{bad, good}, std::vector<std::string>{good, bad}}) {
        std::vector<std::string> args = {"check"};
        args.insert(args.end(), order.begin(), order.end());
        EXPECT_EQ(cli(args).status, 1);
        // --json is inserted after the command, then --quiet before it, giving check --quiet
        // --json followed by the files.
        args.insert(args.begin() + 1, "--json");
        const CliResult json = cli(args);
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(objects(json.out).size(), 2u);
        args.insert(args.begin() + 1, "--quiet");
        const std::vector<JsonValue> quiet = objects(cli(args).out);
        ASSERT_EQ(quiet.size(), 1u) << "the failures only";
        EXPECT_EQ(quiet[0].member("file")->text, bad);
        const JsonValue& error = *quiet[0].member("error");
        EXPECT_EQ(error.member("kind")->text, "modified-executable");
        // The message must not mention KQV.EXE; it speaks only of the file it is about.
        EXPECT_EQ(error.member("message")->text.find("KQV.EXE"), std::string::npos) << "no other file's name";
    }
}

TEST_F(ReportsTest, ApplyWritesEachTargetOnItsOwn) {
    ConfigRecord golden = defaultRecord;
    golden.setByte(rec::defaultRadix, 10);
    const std::string source = writeRecord("golden.cfg", golden);
    const std::string exe = writeExe("KQV.EXE", defaultRecord);
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    writeBytes(file("notes.txt"), Bytes{'h', 'i', '\n'});
    // The source followed by three targets, the middle one a text file with no record.
    const CliResult r = cli({"apply", "--json", source, exe, file("notes.txt"), cfg});
    // One failed target makes the status 1, yet the other targets are still written.
    EXPECT_EQ(r.status, 1) << "one target failed";
    const std::vector<JsonValue> list = objects(r.out);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[0].member("changed")->boolean);
    EXPECT_EQ(list[1].member("error")->member("kind")->text, "no-record");
    EXPECT_FALSE(list[1].member("changed")->boolean);
    EXPECT_TRUE(list[2].member("changed")->boolean);
    // diff with status 0 confirms each written target now holds the source's record.
    EXPECT_EQ(cli({"diff", source, exe}).status, 0);
    EXPECT_EQ(cli({"diff", source, cfg}).status, 0);
    EXPECT_EQ(readBytes(file("notes.txt")), (Bytes{'h', 'i', '\n'}));

    // set on several files: each changed, and a rerun changes none.
    const CliResult set = cli({"set", "--json", "--file", exe, "--file", cfg, "default-radix=8"});
    // Both files hold radix 10 from the source, so setting 8 changes each of them.
    EXPECT_EQ(set.status, 0) << set.err;
    for (const JsonValue& o : objects(set.out)) {
        EXPECT_TRUE(o.member("changed")->boolean);
    }
    // With -n and --exit-code the status is 0 when nothing would change and statusWouldChange when
    // something would, and nothing is written either way.
    EXPECT_EQ(cli({"set", "-n", "--exit-code", "--file", exe, "--file", cfg, "default-radix=8"}).status, 0);
    EXPECT_EQ(cli({"set", "-n", "--exit-code", "--file", exe, "--file", cfg, "default-radix=2"}).status,
              cli::statusWouldChange);
}

TEST_F(ReportsTest, DryRunsAndDiffSeeTheTailAndTheChecksumWord) {
    // An editor's newline after the record stays, and so nothing changes.
    ConfigRecord r = defaultRecord;
    storeChecksum(r);
    // The record plus one trailing newline, as an editor may leave it.
    Bytes withNewline(r.bytes.begin(), r.bytes.end());
    withNewline.push_back('\n');
    writeBytes(file("a.cfg"), withNewline);
    const std::string exe = writeExe("KQV.EXE", r);
    // Two dry runs and one real defaults run: none reports a change or touches the file, since the
    // record matches and the tail is kept.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"defaults", "-n", "--exit-code", file("a.cfg")},
          std::vector<std::string>{"extract", "-n", "--exit-code", exe, file("a.cfg")},
          std::vector<std::string>{"defaults", file("a.cfg")}}) {
        const CliResult dry = cli(args);
        EXPECT_EQ(dry.status, 0);
        EXPECT_EQ(dry.out, "");
        EXPECT_EQ(readBytes(file("a.cfg")), withNewline);
    }

    // A zeroed checksum word in an executable is a difference.
    ConfigRecord unset = r;
    // The same record with its word zeroed, which an executable shows as unset.
    unset.setWord(rec::checksum, 0);
    const std::string zeroed = writeExe("ZERO.EXE", unset);
    const CliResult d = cli({"diff", exe, zeroed});
    // diff exits 1 on a difference; -q prints nothing, and --quiet keeps status 1.
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, "record checksum: valid -> unset\n");
    EXPECT_EQ(cli({"diff", "-q", exe, zeroed}).out, "");
    EXPECT_EQ(cli({"diff", "--quiet", exe, zeroed}).status, 1);
    JsonValue doc;
    ASSERT_TRUE(fuzz::StrictJson::parse(cli({"diff", "--json", exe, zeroed}).out, doc));
    EXPECT_FALSE(doc.member("equal")->boolean);
    EXPECT_EQ(doc.member("checksum")->member("b")->text, "unset");

    // The dry run lists what it would change, as diff does.
    const std::vector<JsonValue> dry = objects(cli({"apply", "-n", "--json", exe, zeroed}).out);
    ASSERT_EQ(dry.size(), 1u);
    EXPECT_TRUE(dry[0].member("changed")->boolean);
    EXPECT_TRUE(dry[0].member("dry_run")->boolean);
    EXPECT_EQ(dry[0].member("changes")->member("checksum")->member("a")->text, "unset");
}

TEST_F(ReportsTest, JsonFromShowReproducesTheRecord) {
    ConfigRecord r = defaultRecord;
    // Two values away from the defaults, so matching bytes afterwards show the document carried
    // them.
    r.setByte(rec::colours + 6, 0x17);
    r.setByte(rec::picIrqBase, 0);
    const std::string a = writeRecord("a.cfg", r);
    const std::string b = writeRecord("b.cfg", defaultRecord);
    const std::string document = cli({"show", "--json", a}).out;
    // The JSON from show is read as settings from standard input through -.
    const CliResult set = cli({"set", b, "-"}, document);
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(readBytes(b), readBytes(a));

    // The settings object alone, behind a byte-order mark.
    writeRecord("b.cfg", defaultRecord);
    JsonValue doc;
    ASSERT_TRUE(fuzz::StrictJson::parse(document, doc));
    // 12 is the length of "settings": with its quote marks, colon and space; dropping 2 bytes at
    // the end removes the closing }\n, which relies on settings being the last member.
    const std::size_t at = document.find("\"settings\": ") + 12;
    const std::string settings = document.substr(at, document.size() - at - 2);
    // EF BB BF is the UTF-8 byte-order mark; the input must be accepted behind it.
    EXPECT_EQ(cli({"set", b, "-"}, "\xEF\xBB\xBF" + settings).status, 0);
    EXPECT_EQ(readBytes(b), readBytes(a));
    // Text lines behind a byte-order mark.
    EXPECT_EQ(cli({"set", b, "-"}, "\xEF\xBB\xBF" "default-radix=2\n").status, 0);
    EXPECT_EQ(valueOf(showLines(b), "default-radix"), "2");
}

TEST_F(ReportsTest, CheckJsonReadsEachFileOnce) {
    const std::string exe = writeExe("KQV.EXE", defaultRecord);
    const std::size_t size = readBytes(exe).size();
    FaultyFiles counted;
    // Every file access now goes through counted, which tallies bytes read; the host services are
    // put back before any assertion can end the test.
    platform::setFiles(counted);
    const CliResult r = cli({"check", "--json", exe});
    platform::setFiles(platform::hostFiles());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(objects(r.out)[0].member("writable")->boolean);
    EXPECT_GE(counted.bytesRead, size);
    // At least the whole file once and at most one more record's worth, so a second full read of
    // the file would fail the bound.
    EXPECT_LE(counted.bytesRead, size + recordSize) << "the file once, and at most its record again";
}

// A change made but not reported (standard output full) is said, with a
// status of its own; nothing written and nothing reported stays a failure.
TEST_F(ReportsTest, AChangeThatCannotBeReportedIsSaid) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    // Writes to /dev/full fail with no space left, so the JSON report cannot be written.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    const char* argv[] = {"kqvcfg", "set", "--json", cfg.c_str(), "default-radix=2"};
    cli::ScreenOptions screen;
    // The file is changed but not reported, which gets its own status and a note on standard
    // error.
    EXPECT_EQ(cli::runCommandLine(5, argv, stdin, full, err, screen), cli::statusUnreported);
    EXPECT_EQ(valueOf(showLines(cfg), "default-radix"), "2");
    EXPECT_NE(contentsOf(err).find("files were changed"), std::string::npos);
    // Clears the stream's error flag so the second run starts with a clean stream.
    std::clearerr(full);
    std::FILE* err2 = std::tmpfile();
    // Radix is already 2, so nothing is written; with the report also lost, the run counts as
    // refused.
    EXPECT_EQ(cli::runCommandLine(5, argv, stdin, full, err2, screen), cli::statusRefused) << "nothing changed";
    std::fclose(err2);
    std::fclose(full);
}

// A refused value says what to write instead, and nothing is written.
TEST_F(ReportsTest, RefusedValuesSayWhatToWrite) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    const Bytes before = readBytes(cfg);
    // 17 is ambiguous between hex and decimal; the message offers 0x17 and gives decimal 17 as
    // 0x11.
    const std::pair<const char*, const char*> cases[] = {
        {"colour.border=17", "colour.border: '17' could be hex or decimal; write 0x17 for hex (decimal 17 is 0x11)"},
        {"break-key=Alt+Ctrl+F1", "break-key: 'Alt+Ctrl+F1' is not accepted; did you mean Ctrl+Alt+F1?"},
        {"default-radix=7", "default-radix: '7' is not accepted; accepted: 2, 8, 10, 16"},
    };
    for (const auto& [assignment, message] : cases) {
        const CliResult r = cli({"set", cfg, assignment});
        EXPECT_EQ(r.status, 1);
        // The whole error line is fixed: program name, file, then the message.
        EXPECT_EQ(r.err, "kqvcfg: " + cfg + ": " + message + "\n");
        EXPECT_EQ(readBytes(cfg), before);
    }
}

TEST_F(ReportsTest, UsageErrorsNameTheNearestCommand) {
    // An unknown command is a usage error with status 2, and a close name is suggested.
    const CliResult r = cli({"shwo", "KQV.CFG"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "kqvcfg: unknown command 'shwo'; did you mean 'show'?");
    // 32 characters cover the whole line up to its newline, so no suggestion follows a name with
    // no near match.
    EXPECT_EQ(cli({"xyzzy"}).err.substr(0, 32), "kqvcfg: unknown command 'xyzzy'\n");
}

}  // namespace
}  // namespace kqv::test
