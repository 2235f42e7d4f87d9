#pragma once

namespace kqv::platform {

// Full path of the running executable as zero-terminated text, or nullptr
// when it cannot be found. The directory separator is the host's.
class OwnPath {
public:
    virtual ~OwnPath() = default;
    virtual const char* programPath() const = 0;
};

#ifdef _WIN32
constexpr char hostSeparator = '\\';
#else
constexpr char hostSeparator = '/';
#endif

OwnPath& ownPath();
void setOwnPath(OwnPath& p);

}  // namespace kqv::platform
