// Scanning a 64 MiB executable for its record block against reading the same
// file with plain 2048-byte reads. The file is in the page cache for both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/files/byte_reader.h"
#include "core/files/crc16.h"
#include "core/files/record_files.h"
#include "platform/host/files.h"

namespace {

// 64 << 20 is 67,108,864 bytes, and both benchmarks report their throughput as this size times
// their iterations.
constexpr std::size_t fileSize = 64u << 20;

class BenchFile {
public:
    BenchFile() {
        char pattern[] = "/tmp/kqvbench-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ + "/KQV.EXE";
        // The rest of the file is filled with pseudo-random bytes from a fixed seed, so every run
        // builds the same file.
        std::vector<std::uint8_t> bytes(fileSize);
        std::uint32_t x = 12345;
        for (auto& b : bytes) {
            x = x * 1103515245u + 12345u;
            b = static_cast<std::uint8_t>(x >> 24);
            // With no other 'K' left in the file, the only byte that can start the "KQVCFG"
            // signature is the planted one.
            if (b == 'K') {
                b = 0;
            }
        }
        // The record block halfway, so both the search and the tail are long.
        const std::size_t block = fileSize / 2;
        const char sig[] = "KQVCFG";
        std::copy(sig, sig + 6, bytes.begin() + block);
        std::uint16_t crc = 0;
        // The CRC covers every byte except the 154 after the signature, and those include the two
        // bytes that hold it; for a block at 33,554,432 the skipped range runs from 33,554,438 to
        // 33,554,591.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i < block + 6 || i >= block + 160) {
                crc = kqv::crc16Update(crc, bytes[i]);
            }
        }
        // The CRC is stored low byte first in the last two bytes of the skipped range.
        bytes[block + 158] = static_cast<std::uint8_t>(crc & 0xFF);
        bytes[block + 159] = static_cast<std::uint8_t>(crc >> 8);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~BenchFile() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const char* path() const { return path_.c_str(); }

private:
    std::string dir_;
    std::string path_;
};

// The file is built once, on first use, and shared by both benchmarks; its directory is removed
// when the program's statics are destroyed.
BenchFile& benchFile() {
    static BenchFile file;
    return file;
}

void scanExecutableBench(benchmark::State& state) {
    const char* path = benchFile().path();
    for (auto _ : state) {
        kqv::platform::FileHandle h = kqv::platform::noFile;
        if (!kqv::platform::posixFiles().openForUpdate(path, h)) {
            state.SkipWithError("cannot open the file");
            break;
        }
        // The reader is started on the handle before the scan, and the handle is closed before the
        // result is checked.
        kqv::readerStart(h);
        std::uint16_t crc = 0;
        const bool found = kqv::scanExecutable(crc);
        kqv::platform::posixFiles().close(h);
        // A missing block, or a CRC that differs from storedCrc, stops the benchmark instead of
        // timing a failed scan.
        if (!found || crc != kqv::storedCrc) {
            state.SkipWithError("record block not found or CRC wrong");
            break;
        }
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}
BENCHMARK(scanExecutableBench)->Unit(benchmark::kMillisecond);

void plainRead2048Bench(benchmark::State& state) {
    const char* path = benchFile().path();
    // One static buffer serves every pass, and each pass reads until read returns 0 or an error.
    static char buffer[2048];
    for (auto _ : state) {
        const int fd = open(path, O_RDONLY);
        std::size_t total = 0;
        ssize_t n = 0;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) {
            total += static_cast<std::size_t>(n);
        }
        close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}
BENCHMARK(plainRead2048Bench)->Unit(benchmark::kMillisecond);

}  // namespace
