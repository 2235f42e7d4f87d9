/*
 * Holds the process-wide host services as pointers to objects the caller keeps alive. Each setter
 * must run before its getter, which dereferences the pointer unchecked.
 */
#include "platform/host/console.h"
#include "platform/host/own_path.h"
#include "platform/host/scan_codes.h"

namespace kqv::platform {

namespace {
Console* currentConsole = nullptr;
OwnPath* currentOwnPath = nullptr;
ScanCodeSource* currentScanCodes = nullptr;
UnsavedCheck unsavedCheck = nullptr;
}  // namespace

Console& console() { return *currentConsole; }
void setConsole(Console& c) { currentConsole = &c; }

void setUnsavedCheck(UnsavedCheck check) { unsavedCheck = check; }
// With no check set, this reports no unsaved changes rather than calling a null function.
bool hasUnsavedChanges() { return unsavedCheck != nullptr && unsavedCheck(); }

OwnPath& ownPath() { return *currentOwnPath; }
void setOwnPath(OwnPath& p) { currentOwnPath = &p; }

ScanCodeSource& scanCodes() { return *currentScanCodes; }
void setScanCodes(ScanCodeSource& s) { currentScanCodes = &s; }

}  // namespace kqv::platform
