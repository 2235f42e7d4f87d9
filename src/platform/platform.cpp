/*
 * Keeps the process-wide Console and OwnPath by pointer; each setter must run before its getter,
 * which dereferences unchecked.
 */
#include "platform/console.h"
#include "platform/own_path.h"

namespace kqv::platform {

namespace {
Console* currentConsole = nullptr;
OwnPath* currentOwnPath = nullptr;
}  // namespace

Console& console() { return *currentConsole; }
void setConsole(Console& c) { currentConsole = &c; }

OwnPath& ownPath() { return *currentOwnPath; }
void setOwnPath(OwnPath& p) { currentOwnPath = &p; }

}  // namespace kqv::platform
