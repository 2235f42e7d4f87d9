// The command line on hostile files and arguments. The input makes two
// files (a configuration file or an executable holding a record of any
// bytes, or bytes of any kind), a list of NAME=VALUE assignments and a
// free argument list. Checked: `show --json` always parses as strict JSON,
// holds the record's bytes and exactly the names and values `show` prints,
// typed; `check` agrees with `show` (but fails a checksum changed by hand,
// which show shows with status 1), as does `show -` given the same bytes;
// `show A | set C -` and `show --json A | set D -` make C show what A
// shows, and C and D the same bytes; `diff` lists exactly the settings
// whose shown values differ, each line split at its one arrow, then at most
// a checksum line and a line of bytes no setting shows; a refused `set`
// leaves the file byte-identical, an accepted one writes a file that still
// loads (what followed a configuration record kept), changes no setting it
// was not given, and takes back the values `show` then prints without
// changing a byte, saying nothing changed. Every status is one the command
// line defines (diff's 1 for a difference included). Files are made in a
// directory of the process's own, and no argument leads out of it.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_settings.h"
#include "cli/command_line.h"
#include "core/record/record.h"
#include "fuzz_support.h"
#include "strict_json.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

using namespace kqv;
using kqv::fuzz::Bytes;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

using Result = kqv::test::CliResult;

// Runs the command line; whatever it is given, its status is one it
// defines, and it writes a message exactly when it refuses.
Result run(const std::vector<std::string>& args, const std::string& input = {}) {
    Result r = kqv::test::runCli(args, input);
    FUZZ_CHECK(r.status == cli::statusDone || r.status == cli::statusRefused || r.status == cli::statusUsage ||
               r.status == cli::statusWouldChange || r.status == cli::runFullScreen);
    FUZZ_CHECK(r.status != cli::statusDone || r.err.empty());
    // A difference diff finds is its status 1 without a message; check
    // reports its failures on standard output.
    const bool quiet = r.status == cli::statusRefused && r.err.empty() && !args.empty();
    const bool differs = quiet && args[0] == "diff";
    const bool failed = quiet && args[0] == "check" && r.out.find(": FAILED (") != std::string::npos;
    const bool wouldChange = r.status == cli::statusWouldChange && r.err.empty();
    FUZZ_CHECK(r.status == cli::statusDone || r.status == cli::runFullScreen || differs || failed || wouldChange ||
               !r.err.empty());
    return r;
}

// A record of the input's bytes behind a valid signature and version, with
// its checksum, as a configuration file or inside an executable; or the
// input's bytes as they are.
Bytes hostileFile(kqv::fuzz::Input& in) {
    const std::uint8_t kind = in.byte() % 3;
    if (kind == 2) {
        return in.take(in.byte() * 2u);
    }
    ConfigRecord r = defaultRecord;
    const Bytes fields = in.take(recordSize - rec::flagsA);
    std::copy(fields.begin(), fields.end(), r.bytes.begin() + rec::flagsA);
    storeChecksum(r);
    if (kind == 0) {
        return Bytes(r.bytes.begin(), r.bytes.end());
    }
    Bytes exe{'M', 'Z'};
    for (std::uint8_t b : in.take(in.byte())) {
        exe.push_back(b == 'K' ? 0 : b);
    }
    exe.insert(exe.end(), r.bytes.begin(), r.bytes.end());
    exe.insert(exe.end(), {0, 0, 0x55, 0xAA});
    fuzz::sealCrc(exe);
    return exe;
}

// The NAME=VALUE lines of `show`, split at the first '='.
Settings lines(const std::string& out) {
    Settings list;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = out.substr(start, nl - start);
        const std::size_t eq = line.find('=');
        FUZZ_CHECK(eq != std::string::npos);
        list.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    FUZZ_CHECK(start == out.size());
    return list;
}

// A byte as show prints colours and the interrupt base, "0x" and two hex
// digits.
unsigned hexValue(const std::string& text) { return static_cast<unsigned>(std::stoul(text, nullptr, 16)); }

// The JSON document of show --json holds the record's bytes and every
// setting, typed, with the values show prints.
void checkDocument(const std::string& text, const std::string& file, const Settings& settings,
                   std::string& checksum) {
    fuzz::JsonValue doc;
    FUZZ_CHECK(fuzz::StrictJson::parse(text, doc));
    FUZZ_CHECK(doc.type == fuzz::JsonValue::Type::object && doc.names.size() == 7);
    FUZZ_CHECK(doc.member("format")->number == 1 && doc.member("file")->text == file);
    const Bytes bytes = test::readBytes(file);
    const bool config = doc.member("kind")->text == "configuration";
    FUZZ_CHECK(config == (doc.member("offset")->type == fuzz::JsonValue::Type::null));
    const std::size_t at = config ? 0 : static_cast<std::size_t>(doc.member("offset")->number);
    FUZZ_CHECK(at + recordSize <= bytes.size());
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = at; i < at + recordSize; ++i) {
        hex += {digits[bytes[i] >> 4], digits[bytes[i] & 0xF]};
    }
    FUZZ_CHECK(doc.member("record")->text == hex);
    checksum = doc.member("checksum")->text;
    FUZZ_CHECK(checksum == "valid" || checksum == "unset" || checksum == "mismatch");
    const fuzz::JsonValue& values = *doc.member("settings");
    const auto all = cli::namedSettings();
    FUZZ_CHECK(values.names.size() == all.size());
    std::size_t shown = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& name = values.names[i];
        const fuzz::JsonValue& v = values.items[i];
        FUZZ_CHECK(name == all[i].name);
        if (v.type == fuzz::JsonValue::Type::null) {
            FUZZ_CHECK(all[i].kind == cli::Kind::commandKey);
            continue;
        }
        FUZZ_CHECK(shown < settings.size() && settings[shown].first == name);
        const std::string& value = settings[shown++].second;
        switch (all[i].kind) {
            case cli::Kind::colour:
            case cli::Kind::irqBase:
                FUZZ_CHECK(v.type == fuzz::JsonValue::Type::number && v.number == hexValue(value));
                break;
            case cli::Kind::breakKeyBytes:
                FUZZ_CHECK(v.type == fuzz::JsonValue::Type::array && v.items.size() == 8);
                for (std::size_t k = 0; k < 8; ++k) {
                    FUZZ_CHECK(v.items[k].number == hexValue(value.substr(5 * k, 4)));
                }
                break;
            case cli::Kind::directory:
                // The exact text; show quotes it when typing it would not store it again.
                FUZZ_CHECK(v.type == fuzz::JsonValue::Type::string && (v.text == value || '"' + v.text + '"' == value));
                break;
            default:
                FUZZ_CHECK(v.type == fuzz::JsonValue::Type::string && v.text == value);
        }
    }
    FUZZ_CHECK(shown == settings.size());
}

// show, show --json and check of one file; the settings, or none when the
// file is refused.
bool show(const std::string& file, Settings& settings, bool* isConfig = nullptr) {
    const Result plain = run({"show", file});
    const Result json = run({"show", "--json", file});
    const Result checked = run({"check", file});
    FUZZ_CHECK(plain.status == json.status);
    FUZZ_CHECK(plain.status == cli::statusDone || plain.status == cli::statusRefused);
    FUZZ_CHECK(checked.err.empty());
    if (plain.out.empty()) {
        FUZZ_CHECK(plain.status == cli::statusRefused && json.out.empty() && checked.status == cli::statusRefused);
        FUZZ_CHECK(checked.out.rfind(file + ": FAILED (", 0) == 0);
        return false;
    }
    settings = lines(plain.out);
    std::string checksum;
    checkDocument(json.out, file, settings, checksum);
    for (const auto& [name, value] : settings) {
        FUZZ_CHECK(cli::findSetting(name) != nullptr);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
    }
    // A checksum changed by hand in an executable fails check, and show
    // says it is damaged.
    FUZZ_CHECK((checked.status == cli::statusDone) == (checksum != "mismatch"));
    FUZZ_CHECK((plain.status == cli::statusDone) == (checksum != "mismatch"));
    FUZZ_CHECK(checked.out.rfind(file + (checksum != "mismatch" ? ": OK (" : ": FAILED ("), 0) == 0);
    if (isConfig != nullptr) {
        *isConfig = checked.out == file + ": OK (configuration)\n";
    }
    return true;
}

std::string valueIn(const Settings& list, const std::string& name) {
    for (const auto& [n, v] : list) {
        if (n == name) {
            return v;
        }
    }
    return "(none)";
}

// A value of a diff line: a JSON string when it starts with '"', else the
// text as show prints it ("(none)" for no value).
std::string lineValue(const std::string& text) {
    if (!text.starts_with('"')) {
        return text;
    }
    fuzz::JsonValue v;
    FUZZ_CHECK(fuzz::StrictJson::parse(text, v) && v.type == fuzz::JsonValue::Type::string);
    return v.text;
}

// diff lists exactly the settings whose shown values differ, each line
// split at its one arrow, then at most a checksum line and a line of bytes
// no setting shows. A damaged record is still compared, with status 2.
void diff(const std::string& a, const std::string& b, bool aLoads, bool bLoads, const Settings& sa,
          const Settings& sb) {
    const Result r = run({"diff", a, b});
    if (!aLoads || !bLoads) {
        FUZZ_CHECK(r.status == cli::statusUsage && r.out.empty());
        return;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
        lines.push_back(r.out.substr(start, nl - start));
    }
    FUZZ_CHECK(start == r.out.size());
    std::size_t at = 0;
    for (const cli::NamedSetting& s : cli::namedSettings()) {
        const std::string va = valueIn(sa, s.name);
        const std::string vb = valueIn(sb, s.name);
        if (va == vb) {
            continue;
        }
        FUZZ_CHECK(at < lines.size() && lines[at].rfind(s.name + ": ", 0) == 0);
        const std::string rest = lines[at++].substr(s.name.size() + 2);
        const std::size_t arrow = rest.find(" -> ");
        FUZZ_CHECK(arrow != std::string::npos && rest.find("->", arrow + 2) == std::string::npos);
        FUZZ_CHECK(lineValue(rest.substr(0, arrow)) == va && lineValue(rest.substr(arrow + 4)) == vb);
    }
    if (at < lines.size() && lines[at].rfind("record checksum: ", 0) == 0) {
        ++at;
    }
    if (at < lines.size()) {
        FUZZ_CHECK(lines[at++].rfind("record bytes no setting shows differ at offsets ", 0) == 0);
    }
    FUZZ_CHECK(at == lines.size());
    FUZZ_CHECK(r.status == cli::statusUsage || (r.status == cli::statusRefused) == !r.out.empty());
}

// show A | set C -, and show --json A | set D -, C and D default
// records: both then show every setting A shows, and hold the same bytes.
void roundTrip(const std::string& a, const Settings& sa) {
    FUZZ_CHECK(run({"defaults", "C.CFG"}).status == cli::statusDone);
    FUZZ_CHECK(run({"defaults", "D.CFG"}).status == cli::statusDone);
    const Result text = run({"set", "C.CFG", "-"}, run({"show", a}).out);
    FUZZ_CHECK(text.status == cli::statusDone);
    const Result json = run({"set", "D.CFG", "-"}, run({"show", "--json", a}).out);
    FUZZ_CHECK(json.status == cli::statusDone);
    Settings sc;
    FUZZ_CHECK(show("C.CFG", sc));
    FUZZ_CHECK(sc == sa);
    FUZZ_CHECK(test::readBytes("C.CFG") == test::readBytes("D.CFG"));
}

void set(const std::string& file, const std::vector<std::string>& assignments, bool loads, bool isConfig,
         const Settings& before) {
    const Bytes was = test::readBytes(file);
    std::vector<std::string> args{"set", file};
    args.insert(args.end(), assignments.begin(), assignments.end());
    const Result r = run(args);
    const Bytes now = test::readBytes(file);
    if (r.status != cli::statusDone) {
        FUZZ_CHECK(now == was);
        return;
    }
    FUZZ_CHECK(loads);
    const fuzz::ReferenceScan exeBefore = fuzz::referenceScan(was);
    if (isConfig) {
        // The record replaced; whatever followed it kept.
        FUZZ_CHECK(now.size() == was.size());
        FUZZ_CHECK(std::equal(now.begin() + recordSize, now.end(), was.begin() + recordSize));
        ConfigRecord r2{};
        std::copy_n(now.begin(), recordSize, r2.bytes.begin());
        FUZZ_CHECK(validateRecord(r2));
    } else {
        // An executable: only its record block changed, and its CRC still matches.
        FUZZ_CHECK(now.size() == was.size());
        FUZZ_CHECK(fuzz::referenceScan(now).crcMatches());
        for (std::size_t i = 0; i < was.size(); ++i) {
            FUZZ_CHECK(now[i] == was[i] || (i >= exeBefore.offset && i < exeBefore.offset + recordSize));
        }
    }
    Settings after;
    FUZZ_CHECK(show(file, after));
    std::vector<std::string> given;
    for (const std::string& a : assignments) {
        given.push_back(a.substr(0, a.find('=')));
    }
    // Settings not given stay as they were; the keys may all change when
    // one key is given (the set becomes Custom, its keys appear).
    for (const auto& [name, value] : before) {
        if (std::find(given.begin(), given.end(), name) == given.end() && name.rfind("key", 0) != 0 &&
            name != "break-key" && name != "break-key-bytes") {
            FUZZ_CHECK(valueIn(after, name) == value);
        }
    }
    // What show prints for the settings given is taken back unchanged.
    std::vector<std::string> again{"set", file};
    for (const std::string& name : given) {
        again.push_back(name + "=" + valueIn(after, name));
    }
    again.push_back("--json");
    const Result r2 = run(again);
    FUZZ_CHECK(r2.status == cli::statusDone);
    fuzz::JsonValue report;
    FUZZ_CHECK(fuzz::StrictJson::parse(r2.out, report));
    FUZZ_CHECK(report.member("file")->text == file && !report.member("changed")->boolean);
    FUZZ_CHECK(report.member("error")->type == fuzz::JsonValue::Type::null);
    FUZZ_CHECK(test::readBytes(file) == now);
}

std::string text(const Bytes& bytes) {
    std::string s;
    for (std::uint8_t b : bytes) {
        if (b != 0) {
            s.push_back(b == '/' ? '_' : static_cast<char>(b));
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool inScratch = chdir(fuzz::scratchDir()) == 0;
    FUZZ_CHECK(inScratch);
    kqv::fuzz::Input in(data, size);
    const Bytes a = hostileFile(in);
    const Bytes b = hostileFile(in);
    std::vector<std::string> assignments;
    const auto settings = cli::namedSettings();
    for (int n = 1 + in.byte() % 4; n > 0; --n) {
        const std::string& name = settings[in.byte() % settings.size()].name;
        assignments.push_back(name + "=" + text(in.take(in.byte() % 24)));
    }

    fuzz::clearScratch();
    test::writeBytes("A.CFG", a);
    test::writeBytes("B.EXE", b);
    Settings sa, sb;
    bool aConfig = false, bConfig = false;
    const bool aLoads = show("A.CFG", sa, &aConfig);
    const bool bLoads = show("B.EXE", sb, &bConfig);
    diff("A.CFG", "B.EXE", aLoads, bLoads, sa, sb);
    // The same bytes through standard input give the same settings.
    const Result piped = run({"show", "-"}, std::string(a.begin(), a.end()));
    FUZZ_CHECK((piped.status == cli::statusDone) == aLoads);
    FUZZ_CHECK(!aLoads || lines(piped.out) == sa);
    if (aLoads) {
        roundTrip("A.CFG", sa);
    }
    if (bLoads) {
        roundTrip("B.EXE", sb);
    }
    set("A.CFG", assignments, aLoads, aConfig, sa);
    set("B.EXE", assignments, bLoads, bConfig, sb);

    // Any arguments, without a way out of the directory.
    std::vector<std::string> args;
    for (const Bytes rest = in.rest(); const std::uint8_t c : rest) {
        if (args.empty() || c == 0) {
            args.emplace_back();
        }
        if (c != 0) {
            args.back().push_back(c == '/' ? '_' : static_cast<char>(c));
        }
    }
    if (args.size() <= 8) {
        run(args);
    }
    return 0;
}
