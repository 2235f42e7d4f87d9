#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kqv::test {

using Bytes = std::vector<std::uint8_t>;

// A directory of its own for one test, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // A name no other directory has: taken by creating it.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (;;) {
            const std::filesystem::path p = base / ("kqvtest-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(p, error)) {
                path_ = p.string();
                return;
            }
            if (error) {
                throw std::filesystem::filesystem_error("cannot make a test directory", p, error);
            }
        }
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken the write bits away.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Empties the directory, for the next case of a table.
    void clear() const {
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            std::filesystem::remove_all(e.path());
        }
    }

    // Names of everything in the directory, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What is at path, as a text to compare before and after: a file's bytes,
// a link's target; neither following a link nor opening a FIFO.
inline std::string stateOf(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found) {
        return "(nothing)";
    }
    if (status.type() == std::filesystem::file_type::symlink) {
        return "link to " + std::filesystem::read_symlink(path).string();
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return status.type() == std::filesystem::file_type::directory ? "(directory)" : "(special file)";
    }
    const Bytes b = readBytes(path);
    return std::string(b.begin(), b.end());
}

inline unsigned modeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace kqv::test
