#pragma once

namespace kqv::terminal {

// What the terminfo directories hold for a terminal type that the terminal
// library turned down without loading it.
enum class EntryFile {
    none,        // no entry at all
    generic,     // an entry marked generic (gn: network, dial-up, unknown)
    unreadable,  // an entry, turned down for another reason
};

// Looks where the terminal library looks: $TERMINFO, ~/.terminfo, then
// $TERMINFO_DIRS or, without it, the system directories.
EntryFile findEntryFile(const char* term);

}  // namespace kqv::terminal
