#pragma once
#include <cstdio>

namespace kqv::winconsole {

// Standard output to a pipe whose reader may go first (`names | more`, a
// reader that stops after a line). On POSIX the program is not told; here a
// write to such a pipe fails. So output to a pipe goes through a pipe of
// the program's own, whose bytes a thread hands on unchanged; once the
// reader has gone, the rest is dropped, and the command ends as it would
// have, without an error the user must see. Any other failure of the pipe
// is kept, for pipeOutputFailed to report as a write error.
//
// The stream for standard output: stdout itself unless it is a pipe.
std::FILE* pipeOutputStream();

// Waits until everything written is handed on (or dropped); false when the
// pipe failed for another reason than its reader going away.
bool finishPipeOutput();

}  // namespace kqv::winconsole
