#pragma once
#include <cstdint>

namespace kqv::platform {

// A fixed ring of scan-code bytes waiting to be taken. A byte put into a
// full queue is dropped; the translations that use it read little enough at
// a time that it never fills.
template <int Size>
class ScanByteQueue {
public:
    static constexpr int size = Size;

    void put(std::uint8_t b) {
        if (count_ < Size) {
            bytes_[(head_ + count_) % Size] = b;
            ++count_;
        }
    }
    bool empty() const { return count_ == 0; }
    // The oldest byte, or 0 when there is none.
    std::uint8_t take() {
        if (count_ == 0) {
            return 0;
        }
        const std::uint8_t b = bytes_[head_];
        head_ = (head_ + 1) % Size;
        --count_;
        return b;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::uint8_t bytes_[Size] = {};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace kqv::platform
