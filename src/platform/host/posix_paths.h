#pragma once
// Names and what they lead to, for the POSIX file services: the directory
// part of a path, a stat as FileInfo, and the one resolution of a name.
#include <limits.h>
#include <sys/stat.h>

#include <cstddef>

#include "platform/host/files.h"

namespace kqv::platform::posix {

constexpr std::size_t pathSize = PATH_MAX;

// Copies source; false (errno ENAMETOOLONG) when it does not fit in size.
bool copyPath(char* destination, std::size_t size, const char* source);

// Length of the directory part of path, its last '/' included.
std::size_t directoryLength(const char* path);

// The directory part of path ("." for a bare name), in dir.
void directoryOf(const char* path, char* dir);

// A file counts as read-only when no one may write it.
inline bool writable(const struct stat& st) { return (st.st_mode & 0222) != 0; }

NodeKind kindOf(mode_t mode);

// What a stat says of a file, and whether the caller may set its times.
void describeStat(const struct stat& st, FileInfo& info);

// Follows name to the file it names, as Files::resolve does; false, with
// why, when anything stops that.
bool resolve(const char* name, char* path, std::size_t size, FileInfo& info, FileError& why);

}  // namespace kqv::platform::posix
