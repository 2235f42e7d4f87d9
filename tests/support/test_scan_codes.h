#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "platform/host/scan_codes.h"
#include "support/test_console.h"

namespace kqv::test {

// A scan-code source that plays scripted bytes, one group of bytes for each
// time it is switched on: install starts the next group, restore drops what
// is left of it, as the real sources drop pending bytes. Running dry ends
// the run. Holds its bytes in place, so it allocates nothing.
class ScriptedScanCodes : public platform::ScanCodeSource {
public:
    static constexpr int maxGroups = 8;
    static constexpr int maxBytes = 32;

    int installs = 0;
    int restores = 0;
    int bytesRead = 0;
    int dropped = 0;
    bool installed = false;
    bool readWhileOff = false;

    // Adds the bytes of the next capture.
    template <typename Bytes>
    void script(const Bytes& bytes) {
        if (groupCount_ == maxGroups) {
            throw std::length_error("too many scripted captures");
        }
        Group& g = groups_[groupCount_++];
        g.length = 0;
        for (std::uint8_t b : bytes) {
            if (g.length == maxBytes) {
                throw std::length_error("too many scripted scan-code bytes");
            }
            g.bytes[g.length++] = b;
        }
    }
    void script(std::initializer_list<std::uint8_t> bytes) { script<>(bytes); }

    void install() override {
        ++installs;
        installed = true;
        current_ = next_++;
        position_ = 0;
    }
    std::uint8_t nextByte() override {
        readWhileOff = readWhileOff || !installed;
        if (current_ < 0 || current_ >= groupCount_ || position_ >= groups_[current_].length) {
            throw RunEnded{false};
        }
        ++bytesRead;
        return groups_[current_].bytes[position_++];
    }
    void restore() override {
        ++restores;
        installed = false;
        if (current_ >= 0 && current_ < groupCount_) {
            dropped += groups_[current_].length - position_;
        }
        current_ = -1;
    }

private:
    struct Group {
        std::array<std::uint8_t, maxBytes> bytes{};
        int length = 0;
    };
    std::array<Group, maxGroups> groups_{};
    int groupCount_ = 0;
    int next_ = 0;
    int current_ = -1;
    int position_ = 0;
};

}  // namespace kqv::test
