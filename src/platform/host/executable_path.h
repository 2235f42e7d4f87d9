#pragma once
#include "platform/host/own_path.h"

namespace kqv::platform {

// The path of the running executable, found once at start-up: from the
// system (/proc/self/exe, or the loader on macOS), else the name the
// program was started under.
class ExecutablePath : public OwnPath {
public:
    explicit ExecutablePath(const char* argv0);
    const char* programPath() const override { return path_[0] != 0 ? path_ : nullptr; }

private:
    char path_[4096] = {};
};

}  // namespace kqv::platform
