// What scripts rely on: JSON that parses and matches the record, updates
// that write nothing when nothing changes, dry runs, diff of every byte,
// check lines and write errors on standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli_settings.h"
#include "cli/cli_values.h"
#include "fuzz/strict_json.h"
#include "support/cli_fixture.h"
#include "support/exe_builder.h"
#include "support/faulty_files.h"

namespace kqv::test {
namespace {

using fuzz::JsonValue;
using Type = JsonValue::Type;

// Offset of the record in every executable these tests build.
constexpr std::size_t exeOffset = 5000;

// An executable whose record block holds r as it stands (checksum word
// included), with a correct CRC.
Bytes exeHolding(const ConfigRecord& r) {
    // The record is copied at exeOffset and the CRC then sealed over the result, so only the
    // record's checksum word decides valid, unset or mismatch.
    Bytes b = makeExe(exeOffset, 300);
    std::copy(r.bytes.begin(), r.bytes.end(), b.begin() + exeOffset);
    sealCrc(b, exeOffset);
    return b;
}

JsonValue parsed(const std::string& text) {
    JsonValue v;
    EXPECT_TRUE(fuzz::StrictJson::parse(text, v)) << text;
    return v;
}

// Two uppercase digits per byte, high nibble first, e.g. 0x1E gives 1E; the result is compared
// with show's record member.
std::string hexOf(const ConfigRecord& r) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : r.bytes) {
        s += {digits[b >> 4], digits[b & 0xF]};
    }
    return s;
}

// Every setting of the document is present, in page order, typed by its
// kind, and holds what the record holds.
void expectSettingsOf(const JsonValue& settings, const ConfigRecord& r) {
    // Settings must come as an object whose names follow namedSettings one to one, so order is
    // checked as well as content.
    ASSERT_EQ(settings.type, Type::object);
    const auto all = cli::namedSettings();
    ASSERT_EQ(settings.names.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const cli::NamedSetting& s = all[i];
        const std::string& name = settings.names[i];
        const JsonValue& v = settings.items[i];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, s.name);
        // Colour and IRQ base must be JSON numbers holding the raw byte, break-key bytes an array
        // of the 8 bytes from breakKeyShift, and every other kind the string show prints.
        switch (s.kind) {
            case cli::Kind::colour:
                EXPECT_EQ(v.type, Type::number);
                EXPECT_EQ(v.number, r.byte(rec::colours + s.index));
                break;
            case cli::Kind::irqBase:
                EXPECT_EQ(v.type, Type::number);
                EXPECT_EQ(v.number, r.byte(rec::picIrqBase));
                break;
            case cli::Kind::breakKeyBytes:
                ASSERT_EQ(v.type, Type::array);
                ASSERT_EQ(v.items.size(), 8u);
                for (std::size_t k = 0; k < 8; ++k) {
                    EXPECT_EQ(v.items[k].number, r.byte(rec::breakKeyShift + k));
                }
                break;
            case cli::Kind::commandKey:
                // Without custom keys a command key is null; with them it falls through to the
                // string case.
                if (!cli::hasCustomKeys(r)) {
                    EXPECT_EQ(v.type, Type::null);
                    break;
                }
                [[fallthrough]];
            default:
                EXPECT_EQ(v.type, Type::string);
                EXPECT_EQ(v.text, cli::showValue(r, s));
        }
    }
}

TEST_F(CliTest, ShowJsonIsATypedDocumentOfTheRecord) {
    ConfigRecord plain = defaultRecord;
    storeChecksum(plain);
    ConfigRecord odd = defaultRecord;
    // 3 has no label in the radix table, so show prints it raw as 0x03.
    odd.setByte(rec::defaultRadix, 3);  // no label
    // A key word in the first slot and zero in the second; the zero slot is shown raw as 0x0000.
    odd.setWord(rec::customKeys, 0x3F00);
    odd.setWord(rec::customKeys + 2, 0);  // a slot without a key
    const char kqvDir[] = "C:\\KQV\\";
    std::memcpy(&odd.bytes[rec::installDir], kqvDir, sizeof kqvDir);
    storeChecksum(odd);
    // Left unsealed, so its checksum word reads as unset in an executable.
    ConfigRecord unset = defaultRecord;  // as shipped: checksum word 0000h
    ConfigRecord wrong = plain;
    // A word that does not match the contents, which reads as mismatch.
    wrong.setWord(rec::checksum, 0x1234);

    struct Case {
        const char* name;
        ConfigRecord record;
        bool executable;
        const char* checksum;
    };
    // The configuration files carry valid checksums only; the three executables cover valid, unset
    // and mismatch.
    for (const Case& c : {Case{"plain.cfg", plain, false, "valid"}, Case{"odd.cfg", odd, false, "valid"},
                          Case{"VALID.EXE", odd, true, "valid"}, Case{"UNSET.EXE", unset, true, "unset"},
                          Case{"WRONG.EXE", wrong, true, "mismatch"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = file(c.name);
        if (c.executable) {
            writeBytes(path, exeHolding(c.record));
        } else {
            writeBytes(path, Bytes(c.record.bytes.begin(), c.record.bytes.end()));
        }
        const CliResult r = cli({"show", "--json", path});
        // A damaged record is shown, and its status says so.
        ASSERT_EQ(r.status, std::string(c.checksum) == "mismatch" ? 1 : 0) << r.err;
        const JsonValue doc = parsed(r.out);
        ASSERT_EQ(doc.type, Type::object);
        // Member names and their order are fixed.
        EXPECT_EQ(doc.names, (std::vector<std::string>{"format", "file", "kind", "offset", "checksum", "record",
                                                    "settings"}));
        EXPECT_EQ(doc.member("format")->number, 1);
        EXPECT_EQ(doc.member("file")->text, path);
        EXPECT_EQ(doc.member("kind")->text, c.executable ? "executable" : "configuration");
        if (c.executable) {
            // An executable gives the record's offset, 5000 here; a configuration file gives null.
            EXPECT_EQ(doc.member("offset")->number, exeOffset);
        } else {
            EXPECT_EQ(doc.member("offset")->type, Type::null);
        }
        EXPECT_EQ(doc.member("checksum")->text, c.checksum);
        // The record member is the whole record in hex, so a script can rebuild it byte for byte.
        EXPECT_EQ(doc.member("record")->text, hexOf(c.record));
        expectSettingsOf(*doc.member("settings"), c.record);

        // check fails on a checksum changed by hand, and extract will not
        // turn it into a valid-looking file.
        const bool mismatch = std::string(c.checksum) == "mismatch";
        EXPECT_EQ(cli({"check", path}).status, mismatch ? 1 : 0);
        EXPECT_EQ(cli({"extract", path, file("out.cfg")}).status, mismatch ? 1 : 0);
    }
    // A value outside the tables is shown as its raw field value.
    EXPECT_EQ(valueOf(showLines(file("odd.cfg")), "default-radix"), "0x03");
    EXPECT_EQ(valueOf(showLines(file("odd.cfg")), "key.replay-command"), "0x0000");
}

TEST_F(CliTest, CheckJsonTellsAPreflightWhatWouldBeRefused) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    // Read-only mode; check must report the file as not writable.
    writeBytes(file("RO.EXE"), exeHolding(defaultRecord));
    ::chmod(file("RO.EXE").c_str(), 0444);
    ConfigRecord wrong = defaultRecord;
    wrong.setWord(rec::checksum, 0x1234);
    writeBytes(file("WRONG.EXE"), exeHolding(wrong));
    writeBytes(file("OK.EXE"), exeHolding(defaultRecord));
    const std::string readOnlyCfg = writeRecord("RO.CFG", defaultRecord);
    ::chmod(readOnlyCfg.c_str(), 0444);

    // Six files: good ones, a read-only executable, a mismatch, a missing file and a read-only
    // configuration file.
    const CliResult r = cli({"check", "--json", cfg, file("OK.EXE"), file("RO.EXE"), file("WRONG.EXE"), file("none"),
                             readOnlyCfg});
    // Failures go into the JSON lines, so standard error stays empty while the status is 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    struct Want {
        std::string file;
        bool ok;
        const char* kind;
        const char* checksum;
        bool writable;
    };
    // The file services write no read-only file, not even for root.
    const Want wants[] = {{cfg, true, "configuration", "valid", true},
                          {file("OK.EXE"), true, "executable", "unset", true},
                          {file("RO.EXE"), true, "executable", "unset", false},
                          {file("WRONG.EXE"), false, "executable", "mismatch", true},
                          {file("none"), false, nullptr, nullptr, false},
                          {readOnlyCfg, true, "configuration", "valid", false}};
    // at walks the output one line per expected file, in the order the files were given.
    std::size_t at = 0;
    for (const Want& w : wants) {
        SCOPED_TRACE(w.file);
        const std::size_t nl = r.out.find('\n', at);
        ASSERT_NE(nl, std::string::npos);
        const JsonValue o = parsed(r.out.substr(at, nl - at));
        at = nl + 1;
        EXPECT_EQ(o.member("file")->text, w.file);
        EXPECT_EQ(o.member("ok")->boolean, w.ok);
        // The missing file's kind is null, and both its kind and checksum texts read as empty.
        EXPECT_EQ(o.member("kind")->type, w.kind ? Type::string : Type::null);
        EXPECT_EQ(o.member("kind")->text, w.kind ? w.kind : "");
        EXPECT_EQ(o.member("checksum")->text, w.checksum ? w.checksum : "");
        // Only executables carry a numeric offset.
        EXPECT_EQ(o.member("offset")->type, std::string(w.kind ? w.kind : "") == "executable" ? Type::number
                                                                                                : Type::null);
        EXPECT_EQ(o.member("writable")->boolean, w.writable);
        EXPECT_EQ(o.member("format")->number, 1);
        // error is null on success and an object on failure.
        EXPECT_EQ(o.member("error")->type, w.ok ? Type::null : Type::object);
    }
    // No lines follow the six.
    EXPECT_EQ(at, r.out.size());
    // What check said: the writes are refused.
    EXPECT_EQ(cli({"apply", cfg, file("RO.EXE")}).status, 1);
    // The refusal that check predicted comes through with the file services' own message.
    EXPECT_EQ(cli({"set", readOnlyCfg, "default-radix=8"}).err,
              "kqvcfg: " + readOnlyCfg + ": Unable to create file. (Read-only file)\n");

    // A name of any bytes still gives valid JSON.
    const CliResult odd = cli({"check", "--json", file("x\xff\x01\xc3.cfg")});
    EXPECT_EQ(parsed(odd.out).member("file")->text, file("x\uFFFD\x01\uFFFD.cfg"));
}

// Updates that change nothing: no call that changes a file reaches the
// file services, and --json says so.
TEST_F(CliTest, NothingIsWrittenWhenNothingChanges) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    ConfigRecord stored = defaultRecord;
    storeChecksum(stored);
    writeBytes(file("KQV.EXE"), exeHolding(stored));
    writeBytes(file("B.EXE"), exeHolding(stored));
    // Each case asks for what the target already holds: radix 16 and border 0x02 are the defaults,
    // and both executables hold the same sealed default record.
    const std::vector<std::vector<std::string>> cases = {
        {"set", cfg, "default-radix=16", "colour.border=0x02"},
        {"set", file("KQV.EXE"), "default-radix=16"},
        {"apply", cfg, file("KQV.EXE")},
        {"apply", file("B.EXE"), file("KQV.EXE")},
        {"defaults", cfg},
        {"extract", file("KQV.EXE"), cfg},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0] + " " + c[1]);
        // The target is the last argument, unless that is an assignment, as in set, when it is the
        // second.
        const std::string target = c.back().find('=') == std::string::npos ? c.back() : c[1];
        const Bytes before = readBytes(target);
        std::vector<std::string> args = c;
        args.push_back("--json");
        FaultyFiles seam;
        // seam replaces the file services for this run and counts every call that would change a
        // file; the POSIX services are put back before the checks.
        platform::setFiles(seam);
        const CliResult r = cli(args);
        platform::setFiles(platform::posixFiles());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(seam.changes, 0);
        const JsonValue o = parsed(r.out);
        EXPECT_EQ(o.member("file")->text, target);
        EXPECT_FALSE(o.member("changed")->boolean);
        EXPECT_EQ(o.member("error")->type, Type::null);
        // An unchanged target reports an empty settings list.
        EXPECT_EQ(o.member("changes")->member("settings")->items.size(), 0u);
        EXPECT_EQ(readBytes(target), before);
    }
    // A change is written, and said with what changed.
    const CliResult changed = cli({"set", "--json", cfg, "default-radix=10"});
    const JsonValue o = parsed(changed.out);
    EXPECT_TRUE(o.member("changed")->boolean);
    const JsonValue& radix = o.member("changes")->member("settings")->items.at(0);
    EXPECT_EQ(radix.member("name")->text, "default-radix");
    EXPECT_EQ(radix.member("a")->text, "16");
    EXPECT_EQ(radix.member("b")->text, "10");
    EXPECT_EQ(valueOf(showLines(cfg), "default-radix"), "10");
}

// Inode plus modification and status-change times to the nanosecond; a replaced file would get a
// new inode and any write a new ctime.
struct FileTimes {
    ino_t inode;
    timespec modified;
    timespec changed;
    bool operator==(const FileTimes& o) const {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileTimes timesOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return {st.st_ino, st.st_mtim, st.st_ctim};
}

// The same through the real file system: inode and times stay, hard links
// stay linked; dry runs leave every byte and print what would change.
TEST_F(CliTest, UnchangedFilesAndDryRunsKeepInodeTimesAndBytes) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    // A hard link to cfg: keeping the inode keeps the two names linked.
    ASSERT_EQ(::link(cfg.c_str(), file("link.cfg").c_str()), 0);
    writeBytes(file("KQV.EXE"), exeHolding(defaultRecord));
    const std::string exe = file("KQV.EXE");
    const Bytes exeBytes = readBytes(exe);
    const Bytes cfgBytes = readBytes(cfg);
    // A fixed old time on both files, so a later --touch shows in the modification time.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, exe.c_str(), old, 0);
    ::utimensat(AT_FDCWD, cfg.c_str(), old, 0);
    // Taken after utimensat, so its own ctime change is part of the baseline.
    const FileTimes cfgBefore = timesOf(cfg);
    const FileTimes exeBefore = timesOf(exe);

    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // No-op updates print nothing; dry runs print the lines a write would make, and the
    // executable's unsealed record adds the checksum going from unset to valid.
    const std::vector<Case> cases = {
        {{"set", cfg, "default-radix=16"}, ""},
        {{"defaults", cfg}, ""},
        {{"set", "-n", cfg, "default-radix=10", "online-help=Exclude"},
         "default-radix: 16 -> 10\nonline-help: Include -> Exclude\n"},
        {{"defaults", "--dry-run", cfg}, ""},
        {{"set", "--dry-run", exe, "colour.border=1E"}, "colour.border: 0x02 -> 0x1E\nrecord checksum: unset -> valid\n"},
        {{"apply", "-n", cfg, exe}, "record checksum: unset -> valid\n"},
        {{"extract", "-n", exe, file("new.cfg")}, "keyboard-keeper: (none) -> None\n..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliResult r = cli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.out.ends_with("...")) {
            EXPECT_EQ(r.out.substr(0, c.out.size() - 3), c.out.substr(0, c.out.size() - 3));
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // After each case bytes, inode and both times must be unchanged.
        EXPECT_EQ(readBytes(cfg), cfgBytes);
        EXPECT_EQ(readBytes(exe), exeBytes);
        EXPECT_TRUE(timesOf(cfg) == cfgBefore);
        EXPECT_TRUE(timesOf(exe) == exeBefore);
    }
    // The extract dry run did not create its target.
    EXPECT_FALSE(std::filesystem::exists(file("new.cfg")));
    // A dry run refuses what the write would refuse.
    EXPECT_EQ(cli({"defaults", "-n", exe}).status, 1);

    // The executable's date and time stay on a real change, unless --touch.
    ASSERT_EQ(cli({"set", exe, "default-radix=10"}).status, 0);
    // A real change keeps the executable's old modification time; --touch sets a new one.
    EXPECT_EQ(timesOf(exe).modified.tv_sec, 1000000000);
    ASSERT_EQ(cli({"set", "--touch", exe, "default-radix=8"}).status, 0);
    EXPECT_NE(timesOf(exe).modified.tv_sec, 1000000000);
}

TEST_F(CliTest, DiffSeesBytesNoSettingShows) {
    ConfigRecord base = defaultRecord;
    const char kqvDir[] = "C:\\KQV\\";
    std::memcpy(&base.bytes[rec::installDir], kqvDir, sizeof kqvDir);
    const std::string a = writeRecord("a.cfg", base);
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t bits;  // XORed into the byte
        const char* out;
    };
    for (const Case& c : {
             // The expected offsets give the layout: flagsA at 10, flagsB at 12, installDir at 42
             // and customKeys at 106, from 10, 13, 52 and 110.
             Case{"a free bit of the first flag word", rec::flagsA, 0x08, "10"},
             Case{"a free bit of the second flag word", rec::flagsB + 1, 0x80, "13"},
             Case{"a byte after the directory's terminator", rec::installDir + 10, 0x41, "52"},
             Case{"a key table whose first slot is zero", rec::customKeys + 4, 0x3B, "110"},
         }) {
        SCOPED_TRACE(c.what);
        ConfigRecord changed = base;
        // XOR flips the chosen bits, so each case differs from base in exactly those bits.
        changed.setByte(c.offset, changed.byte(c.offset) ^ c.bits);
        const std::string b = writeRecord("b.cfg", changed);
        const CliResult r = cli({"diff", a, b});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, std::string("record bytes no setting shows differ at offsets ") + c.out + "\n");
    }
    // Settings first, then the hidden bytes, in runs.
    ConfigRecord both = base;
    both.setByte(rec::defaultRadix, 10);
    // installDir +20 to +29 are offsets 62-71, one run past the directory's terminator.
    for (std::size_t i = 20; i < 30; ++i) {
        both.setByte(rec::installDir + i, 0x55);
    }
    const CliResult r = cli({"diff", a, writeRecord("b.cfg", both)});
    EXPECT_EQ(r.status, 1);
    // The setting line comes before the hidden-byte line.
    EXPECT_EQ(r.out, "default-radix: 16 -> 10\nrecord bytes no setting shows differ at offsets 62-71\n");
    EXPECT_EQ(cli({"diff", a, a}).status, 0);
}

TEST_F(CliTest, AWriteErrorOnStandardOutputFails) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    // /dev/full fails every write with no space left on device.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    char* errText = nullptr;
    std::size_t errSize = 0;
    // open_memstream gathers standard error in memory; errText and errSize are read after fflush.
    std::FILE* err = open_memstream(&errText, &errSize);
    for (const std::vector<const char*>& argv :
         {std::vector<const char*>{"kqvcfg", "show", cfg.c_str()}, {"kqvcfg", "names"}, {"kqvcfg", "--help"}}) {
        SCOPED_TRACE(argv[1]);
        cli::ScreenOptions screen;
        // show, names and --help all exit 1 when their output cannot be written.
        EXPECT_EQ(cli::runCommandLine(static_cast<int>(argv.size()), argv.data(), stdin, full, err, screen), 1);
        std::fflush(err);
        EXPECT_EQ(std::string(errText, errSize), "kqvcfg: write error on standard output (No space left on device)\n");
        // Rewinding puts the next message at the start of the buffer, and clearerr resets full's
        // error flag before the next run.
        std::rewind(err);
        std::clearerr(full);
    }
    std::fclose(full);
    std::fclose(err);
    std::free(errText);
}

TEST_F(CliTest, ApplyTakesEitherKindAsSourceAndTarget) {
    ConfigRecord r = defaultRecord;
    r.setByte(rec::defaultRadix, 10);
    storeChecksum(r);
    writeBytes(file("A.EXE"), exeHolding(r));
    writeBytes(file("B.EXE"), exeHolding(defaultRecord));
    // Executable onto executable; diff status 0 afterwards shows the record was copied.
    const CliResult applied = cli({"apply", file("A.EXE"), file("B.EXE")});
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(cli({"diff", file("A.EXE"), file("B.EXE")}).status, 0);

    // Onto a configuration file, as extract writes it.
    const std::string other = writeRecord("other.cfg", defaultRecord);
    const CliResult onto = cli({"apply", file("A.EXE"), other});
    EXPECT_EQ(onto.status, 0) << onto.err;
    // The configuration file ends up holding exactly r's bytes, with nothing from the executable
    // around the record.
    EXPECT_EQ(readBytes(other), Bytes(r.bytes.begin(), r.bytes.end()));
}

TEST_F(CliTest, ValuesAreTrimmedAndANameIsGivenOnce) {
    const std::string cfg = writeRecord("a.cfg", defaultRecord);
    // Spaces around names and values and a tab before a value are trimmed.
    const CliResult r = cli({"set", cfg, "colour.border=1E ", " default-radix = 10", "key.run=\tF9", "key.toggle-breakpoint=F5 "});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = showLines(cfg);
    EXPECT_EQ(valueOf(lines, "colour.border"), "0x1E");
    EXPECT_EQ(valueOf(lines, "default-radix"), "10");
    EXPECT_EQ(valueOf(lines, "key.run"), "F9");
    const Bytes before = readBytes(cfg);
    // - reads assignments from standard input; radix given there and as an argument is a usage
    // error, status 2, and nothing is written.
    const CliResult twice = cli({"set", cfg, "-", "default-radix=2"}, "default-radix=8\n");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("default-radix is given more than once"), std::string::npos) << twice.err;
    EXPECT_EQ(readBytes(cfg), before);
}

TEST_F(CliTest, NamesJsonIsTheCatalogueOfSettings) {
    const CliResult r = cli({"names", "--json"});
    ASSERT_EQ(r.status, 0);
    const JsonValue document = parsed(r.out);
    EXPECT_EQ(document.member("format")->number, 1);
    const JsonValue& list = *document.member("settings");
    ASSERT_EQ(list.type, Type::array);
    const auto all = cli::namedSettings();
    ASSERT_EQ(list.items.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const JsonValue& e = list.items[i];
        const cli::NamedSetting& s = all[i];
        SCOPED_TRACE(s.name);
        EXPECT_EQ(e.member("name")->text, s.name);
        const std::string kind = e.member("kind")->text;
        // Only option, key and break-key kinds list their values, and those lists must match
        // valueNames and never be empty.
        if (const JsonValue* values = e.member("values")) {
            std::vector<std::string> texts;
            for (const JsonValue& v : values->items) {
                texts.push_back(v.text);
            }
            EXPECT_EQ(texts, cli::valueNames(s));
            EXPECT_FALSE(texts.empty());
            EXPECT_TRUE(kind == "option" || kind == "key" || kind == "break key") << kind;
        } else {
            EXPECT_TRUE(kind == "number" || kind == "colour" || kind == "bytes" || kind == "directory") << kind;
        }
    }
    // The entry at index 1 carries min and max equal to lowestIrqBase and highestIrqBase.
    EXPECT_EQ(list.items[1].member("min")->number, lowestIrqBase);
    EXPECT_EQ(list.items[1].member("max")->number, highestIrqBase);
}

}  // namespace
}  // namespace kqv::test
