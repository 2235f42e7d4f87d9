#pragma once
#include "core/files/file_outcome.h"
#include "screen/ui/window.h"

namespace kqv {

extern WindowRec ErrorWindow;

// Shows message in the error box until Enter on "  Ok  " or Esc closes it.
void showErrorBox(AttrText message);

// Shows what stopped a file operation, when it has a message.
void showFileFailure(const FileOutcome& outcome);

void resetErrorBox();

}  // namespace kqv
