// Writes a demonstration file for "Modify KQV.EXE": not the debugger, only
// bytes around a record block (the default record) with a valid CRC, so
// that the full-screen program and the command line accept it as an
// executable. Usage: kqvcfg-demo-exe OUT
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/crc16.h"
#include "core/record/record.h"

namespace {

constexpr char notice[] =
    "MZ This is a demonstration file made for kqvcfg. It is not the KQV debugger and does not run.\n";

std::vector<std::uint8_t> demonstrationBytes() {
    std::vector<std::uint8_t> bytes(notice, notice + sizeof notice - 1);
    bytes.resize(512, 0);
    const std::size_t block = bytes.size();
    kqv::ConfigRecord r = kqv::defaultRecord;
    kqv::storeChecksum(r);
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    bytes.insert(bytes.end(), {0, 0});  // the CRC word, below
    bytes.resize(bytes.size() + 256, 0);
    // The CRC covers every byte but the record after its signature and the
    // CRC word itself.
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i < block + kqv::rec::signatureSize || i >= block + kqv::recordSize + 2) {
            crc = kqv::crc16Update(crc, bytes[i]);
        }
    }
    bytes[block + kqv::recordSize] = static_cast<std::uint8_t>(crc & 0xFF);
    bytes[block + kqv::recordSize + 1] = static_cast<std::uint8_t>(crc >> 8);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("Usage: kqvcfg-demo-exe OUT\n", stderr);
        return 2;
    }
    const std::vector<std::uint8_t> bytes = demonstrationBytes();
    std::FILE* out = std::fopen(argv[1], "wbx");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
