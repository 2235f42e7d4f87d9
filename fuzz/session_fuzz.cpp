// Whole sessions on the test backends: a hostile record (any bytes behind a
// valid signature and version) is in place as if loaded, KQV.EXE next to
// the program holds it too, and a stream of keys from the input goes
// through the pages, loads, saves, patches and break-key captures. Checked,
// through a file service that watches every call: the bits of the record
// that no screen edits only ever hold the values of a record the session
// read (the hostile one, or the defaults); a save writes exactly one valid
// 158-byte record and leaves no other file; a file opened for update is
// written only in its record block, only when its CRC matched, and its CRC
// matches afterwards, size and times kept.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/record/record.h"
#include "core/text/strings.h"
#include "fuzz_support.h"
#include "platform/host/files.h"
#include "screen/files/exe_patch.h"
#include "screen/pages/all_settings.h"
#include "screen/shell/startup.h"
#include "screen/ui/screen.h"
#include "screen/ui/window.h"
#include "support/temp_dir.h"
#include "support/test_scan_codes.h"

using namespace kqv;
using kqv::fuzz::Bytes;

namespace {

struct Stat {
    off_t size = -1;
    timespec mtime{};
};

Stat statOf(const char* path) {
    struct stat st {};
    Stat s;
    if (stat(path, &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

// Passes every call to the host's file services and checks each file as
// its handle is closed.
class WatchedFiles : public platform::Files {
public:
    int open = 0;
    int saves = 0;
    int patches = 0;
    std::vector<std::string> saved;  // names the session saved under

    platform::FileError lastError() const override { return real().lastError(); }
    bool resolve(const char* name, char* path, std::size_t size, platform::FileInfo& info) override {
        return real().resolve(name, path, size, info);
    }
    bool describe(platform::FileHandle h, platform::FileInfo& info) override { return real().describe(h, info); }
    bool createTemporary(char*, std::size_t, platform::FileHandle&) override {
        FUZZ_CHECK(!"the full-screen program makes no temporary file");
        return false;
    }
    bool lock(const char* name, int waitMs) override { return real().lock(name, waitMs); }
    void unlock() override { real().unlock(); }

    bool openForUpdate(const char* name, platform::FileHandle& handle) override {
        if (!real().openForUpdate(name, handle)) {
            return false;
        }
        Watched& w = watch(handle, name, false);
        w.before = test::readBytes(name);
        w.stat = statOf(name);
        return true;
    }
    bool openForRead(const char* name, platform::FileHandle& handle) override {
        if (!real().openForRead(name, handle)) {
            return false;
        }
        watch(handle, name, false).readOnly = true;
        return true;
    }
    bool create(const char* name, platform::FileHandle& handle) override {
        if (!real().create(name, handle)) {
            return false;
        }
        watch(handle, name, true);
        saved.push_back(std::filesystem::path(name).filename().string());
        return true;
    }
    std::int32_t read(platform::FileHandle h, void* buffer, std::uint32_t count) override {
        return real().read(h, buffer, count);
    }
    std::int32_t write(platform::FileHandle h, const void* buffer, std::uint32_t count) override {
        Watched& w = find(h);
        FUZZ_CHECK(!w.readOnly);
        const std::int32_t n = real().write(h, buffer, count);
        if (w.created && n > 0) {
            const auto* p = static_cast<const std::uint8_t*>(buffer);
            w.written.insert(w.written.end(), p, p + n);
        }
        return n;
    }
    bool seek(platform::FileHandle h, std::uint32_t offset) override { return real().seek(h, offset); }
    bool commit(platform::FileHandle h) override {
        const bool ok = real().commit(h);
        find(h).committed = find(h).committed || ok;
        return ok;
    }
    bool close(platform::FileHandle h) override {
        Watched& w = find(h);
        const bool ok = real().close(h);
        if (w.created) {
            checkSave(w);
        } else if (!w.readOnly) {
            checkUpdate(w);
        }
        w.handle = platform::noFile;
        --open;
        return ok;
    }
    bool getStamp(platform::FileHandle h, platform::FileStamp& stamp) override { return real().getStamp(h, stamp); }
    bool setStamp(platform::FileHandle h, const platform::FileStamp& stamp) override {
        return real().setStamp(h, stamp);
    }

private:
    struct Watched {
        platform::FileHandle handle = platform::noFile;
        std::string name;
        bool created = false;
        bool readOnly = false;
        bool committed = false;
        Bytes before;
        Bytes written;
        Stat stat;
    };
    static constexpr int slots = 8;
    Watched watched_[slots];

    static platform::Files& real() { return platform::posixFiles(); }

    Watched& watch(platform::FileHandle h, const char* name, bool created) {
        for (Watched& w : watched_) {
            if (w.handle == platform::noFile) {
                w = Watched{};
                w.handle = h;
                w.name = name;
                w.created = created;
                ++open;
                return w;
            }
        }
        FUZZ_CHECK(!"too many files open at once");
        std::abort();
    }
    Watched& find(platform::FileHandle h) {
        for (Watched& w : watched_) {
            if (w.handle == h && h != platform::noFile) {
                return w;
            }
        }
        FUZZ_CHECK(!"a call on a handle that is not open");
        std::abort();
    }

    // A save: one whole valid record, in place of the old file once
    // committed, and no new file left behind.
    void checkSave(const Watched& w) {
        if (w.committed) {
            ++saves;
            FUZZ_CHECK(w.written.size() == recordSize);
            ConfigRecord r{};
            std::copy(w.written.begin(), w.written.end(), r.bytes.begin());
            FUZZ_CHECK(validateRecord(r));
            FUZZ_CHECK(test::readBytes(w.name) == w.written);
        }
        // A new file is named .kqvcfg- and six characters; a name the user
        // typed may look the same.
        for (const auto& e : std::filesystem::directory_iterator(fuzz::scratchDir())) {
            const std::string n = e.path().filename().string();
            FUZZ_CHECK(n.rfind(".kqvcfg-", 0) != 0 || std::find(saved.begin(), saved.end(), n) != saved.end());
        }
    }

    // A file opened for update changes only in its record block, only when
    // its CRC matched, and then matches again; size and times are kept.
    void checkUpdate(const Watched& w) {
        const Bytes now = test::readBytes(w.name);
        const Stat st = statOf(w.name.c_str());
        FUZZ_CHECK(st.size == w.stat.size);
        FUZZ_CHECK(st.mtime.tv_sec == w.stat.mtime.tv_sec && st.mtime.tv_nsec == w.stat.mtime.tv_nsec);
        if (now == w.before) {
            return;
        }
        ++patches;
        const fuzz::ReferenceScan was = fuzz::referenceScan(w.before);
        FUZZ_CHECK(was.crcMatches());
        for (std::size_t i = 0; i < now.size(); ++i) {
            FUZZ_CHECK(now[i] == w.before[i] || (i >= was.offset && i < was.offset + recordSize));
        }
        FUZZ_CHECK(fuzz::referenceScan(now).crcMatches());
        ConfigRecord r{};
        std::copy_n(now.begin() + static_cast<std::ptrdiff_t>(was.offset), recordSize, r.bytes.begin());
        FUZZ_CHECK(validateRecord(r));
    }
};

WatchedFiles files;
kqv::fuzz::PlayedConsole console;
test::FixedOwnPath ownPath;
test::ScriptedScanCodes scanCodes;
std::uint16_t freeBits[2][2];  // flagsA and flagsB of the hostile and the default record

void onFrame(const std::uint8_t*, const platform::CursorState&) {
    const std::uint16_t a = workingRecord.word(rec::flagsA) & rec::flagsAFree;
    const std::uint16_t b = workingRecord.word(rec::flagsB) & rec::flagsBFree;
    FUZZ_CHECK((a == freeBits[0][0] && b == freeBits[0][1]) || (a == freeBits[1][0] && b == freeBits[1][1]));
    FUZZ_CHECK(files.open == 0);
}

// One key from one byte: the keys the menus, pages and editor use, some
// they do not, or the byte as a character ('/' excepted: names typed stay
// inside the session's directory).
KeyCode keyOf(std::uint8_t b) {
    static constexpr KeyCode special[] = {
        key::up,  key::down, key::left,      key::right, key::enter, key::esc, key::home, key::end,
        key::pgUp, key::pgDn, key::ins,      key::del,   key::backspace, key::tab, 0x3B00, 0x000A,
        0x2D00,   0x0001,    0x3F00,         0x4400,     0x1C0D,     0x0118,   0x8500,    0x0018,
    };
    if (b < std::size(special)) {
        return special[b];
    }
    return b == '/' ? '_' : b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = fuzz::scratchDir();
    static const bool inScratch = chdir(dir.c_str()) == 0;
    FUZZ_CHECK(inScratch);

    kqv::fuzz::Input in(data, size);
    const std::uint8_t setup = in.byte();
    ConfigRecord hostile = defaultRecord;
    const Bytes fields = in.take(recordSize - rec::flagsA);
    std::copy(fields.begin(), fields.end(), hostile.bytes.begin() + rec::flagsA);
    storeChecksum(hostile);
    scanCodes = test::ScriptedScanCodes{};
    for (int g = 0; g < 2; ++g) {
        scanCodes.script(in.take(in.byte() % test::ScriptedScanCodes::maxBytes));
    }
    std::vector<std::uint16_t> keys;
    for (std::uint8_t b : in.take(300)) {
        keys.push_back(keyOf(b));
    }

    // KQV.EXE next to the program holds the hostile record, CRC right.
    fuzz::clearScratch();
    files.saved.clear();
    Bytes exe{'M', 'Z', 1, 2, 3};
    exe.insert(exe.end(), hostile.bytes.begin(), hostile.bytes.end());
    exe.insert(exe.end(), {0, 0, 9, 8, 7});
    fuzz::sealCrc(exe);
    test::writeBytes(dir + "/KQV.EXE", exe);
    ownPath.path = dir + "/kqvcfg";

    freeBits[0][0] = hostile.word(rec::flagsA) & rec::flagsAFree;
    freeBits[0][1] = hostile.word(rec::flagsB) & rec::flagsBFree;
    freeBits[1][0] = defaultRecord.word(rec::flagsA) & rec::flagsAFree;
    freeBits[1][1] = defaultRecord.word(rec::flagsB) & rec::flagsBFree;

    console.mono = (setup & 1) != 0;
    console.onFrame = onFrame;
    console.play(keys);
    platform::setConsole(console);
    platform::setOwnPath(ownPath);
    platform::setScanCodes(scanCodes);
    platform::setFiles(files);
    resetProgramState();
    bool exited = false;
    try {
        startProgram(hostile);
        runMenu();
        exitProgram();
    } catch (const test::RunEnded& e) {
        exited = e.programExited;
    }
    FUZZ_CHECK(files.open == 0);
    // A capture cut short by the end of the input's scan codes is left as it is.
    FUZZ_CHECK(!exited || !scanCodes.installed);
    return 0;
}
