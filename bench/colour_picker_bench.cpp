// Bytes the real terminal backend sends (xterm-256color, through a pipe) for
// one step of the colour picker: the grid and the box are drawn again in
// full, and only the cells that changed may reach the terminal.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "core/record/record.h"
#include "frame_change.h"
#include "screen/pages/colours_page.h"
#include "screen/shell/startup.h"
#include "screen/ui/screen.h"
#include "screen/ui/window.h"
#include "support/pipe_terminal.h"
#include "support/test_console.h"

namespace {

using kqv::test::PipeTerminal;
using kqv::bench::Change;
using kqv::bench::changeBetween;
using kqv::bench::Frame;

constexpr char right[] = "\x1b[C";
constexpr char enter[] = "\r";

void BM_ColourPickerStep(benchmark::State& state) {
    PipeTerminal t;
    if (!t.open("xterm-256color")) {
        state.SkipWithError("cannot open the terminal");
        return;
    }
    static kqv::test::FixedOwnPath ownPath;
    kqv::platform::setConsole(t.console);
    kqv::platform::setOwnPath(ownPath);
    kqv::resetProgramState();
    kqv::startProgram(kqv::defaultRecord);
    kqv::pushWindow(kqv::ColoursWindow);
    // The grid is on the terminal, the box on the class's attribute.
    const auto entry = static_cast<std::uint8_t>(state.range(0));
    t.type(enter);
    kqv::pickColour(entry);
    t.drain();

    long bytes = 0;
    long steps = 0;
    Change changed;
    for (auto _ : state) {
        Frame before;
        std::memcpy(before.data(), kqv::video.data(), before.size());
        // The picker opens on the screen as it is (nothing to send), then one
        // Right redraws the grid and the box and waits again.
        t.type(right);
        t.type(enter);
        kqv::pickColour(entry);
        Frame after;
        std::memcpy(after.data(), kqv::video.data(), after.size());
        changed = changeBetween(before, after);
        const long sent = static_cast<long>(t.drain().size());
        if (sent > changed.bound) {
            state.SkipWithError("a picker step sent more than its changed cells");
            return;
        }
        bytes += sent;
        ++steps;
    }
    state.counters["bytes_per_step"] = steps > 0 ? static_cast<double>(bytes) / static_cast<double>(steps) : 0.0;
    state.counters["changed_cells"] = changed.cells;
    state.counters["changed_runs"] = changed.runs;
    state.counters["bound"] = static_cast<double>(changed.bound);
    state.counters["full_screen_cells"] = kqv::platform::screenCols * kqv::platform::screenRows;
}
// Normal Text, which most of the mock-up uses, and Help Topic Link (3 cells).
BENCHMARK(BM_ColourPickerStep)->Arg(0)->Arg(11)->Unit(benchmark::kMicrosecond);

}  // namespace
