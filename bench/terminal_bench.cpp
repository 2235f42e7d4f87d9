// Bytes the real terminal backend sends (xterm-256color, through a pipe):
// the first frame of the main menu, and one Down key in it; and how long a
// lone Esc takes to become the Esc key.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "core/record/record.h"
#include "frame_change.h"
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

constexpr const char* termType = "xterm-256color";

// Start-up as the program does it, up to the main menu waiting for a key.
void showMainMenu(PipeTerminal& t) {
    static kqv::test::FixedOwnPath ownPath;
    kqv::platform::setConsole(t.console);
    kqv::platform::setOwnPath(ownPath);
    kqv::resetProgramState();
    kqv::startProgram(kqv::defaultRecord);
    kqv::drawItems();
}

// One Down key as the menu loop handles it: move, draw the items, wait.
void pressDown() {
    kqv::nextItem();
    kqv::drawItems();
    kqv::platform::console().present(kqv::video.data(), kqv::hardwareCursor);
}

void BM_FirstFrame(benchmark::State& state) {
    long bytes = 0;
    for (auto _ : state) {
        PipeTerminal t;
        if (!t.open(termType)) {
            state.SkipWithError("cannot open the terminal");
            return;
        }
        showMainMenu(t);
        t.console.present(kqv::video.data(), kqv::hardwareCursor);
        bytes = static_cast<long>(t.drain().size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMicrosecond);

void BM_MainMenuDown(benchmark::State& state) {
    PipeTerminal t;
    if (!t.open(termType)) {
        state.SkipWithError("cannot open the terminal");
        return;
    }
    showMainMenu(t);
    t.console.present(kqv::video.data(), kqv::hardwareCursor);
    t.drain();

    // The first Down, from "Debugging" to "Screen", measured on its own.
    Frame before;
    std::memcpy(before.data(), kqv::video.data(), before.size());
    pressDown();
    Frame after;
    std::memcpy(after.data(), kqv::video.data(), after.size());
    const long firstDown = static_cast<long>(t.drain().size());
    const Change change = changeBetween(before, after);
    if (firstDown > change.bound) {
        state.SkipWithError("Down sent more than its changed cells and cursor moves");
        return;
    }

    // Further Downs round the menu.
    long bytes = 0;
    long keys = 0;
    for (auto _ : state) {
        pressDown();
        bytes += static_cast<long>(t.drain().size());
        ++keys;
    }
    state.counters["first_down_bytes"] = static_cast<double>(firstDown);
    state.counters["first_down_cells"] = change.cells;
    state.counters["first_down_runs"] = change.runs;
    state.counters["first_down_bound"] = static_cast<double>(change.bound);
    state.counters["bytes_per_down"] = keys > 0 ? static_cast<double>(bytes) / static_cast<double>(keys) : 0.0;
}
BENCHMARK(BM_MainMenuDown)->Unit(benchmark::kMicrosecond);

// From a lone Esc sent by the terminal to its key code: the wait for the
// rest of a sequence that never comes.
void BM_LoneEsc(benchmark::State& state) {
    PipeTerminal t;
    if (!t.open(termType)) {
        state.SkipWithError("cannot open the terminal");
        return;
    }
    const std::string esc = "\x1b";
    for (auto _ : state) {
        t.type(esc);
        if (t.console.readKey() != 0x001B) {
            state.SkipWithError("a lone Esc did not give the Esc key");
            return;
        }
    }
}
BENCHMARK(BM_LoneEsc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
