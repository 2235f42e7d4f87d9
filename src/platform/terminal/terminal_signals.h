#pragma once
#include <termios.h>

namespace kqv::platform::terminal_signals {

// What a signal handler needs to give the terminal back and take it again,
// prepared at start-up so that the handlers only call write and tcsetattr.
struct Restore {
    int inFd = -1;
    int outFd = -1;
    termios original{};
    termios raw{};
    const char* leave = "";  // attributes off, cursor shown, alternate screen left
    const char* enter = "";  // alternate screen, cursor hidden
    const char* shapeReset = "";
};

// Catches the signals that end the program (the terminal is restored, then
// the signal takes its course), stops (restored, and taken again on
// continuing) and window size changes. After a resize or a continue, when
// the screen must be painted anew, a byte is written to wakeFd.
void install(int wakeFd);

// From here on the handlers restore the terminal as r describes. The texts
// must live until disarm, which also stops the writes to wakeFd.
void arm(const Restore& r);
void disarm();

// Writes the whole text to fd, going on after interruptions; gives up on an
// error. Safe inside a signal handler.
void writeAll(int fd, const char* text);

// Once the cursor shape has been changed, restoring resets it.
void noteShapeChanged();

// While the console keyboard of fd is in raw mode, restoring (and stopping)
// puts it back in keptMode first; continuing makes it raw again. fd -1:
// the keyboard is back in its mode.
void keyboardRaw(int fd, int keptMode);

// While a capture has a terminal mode of its own: the texts (static) that
// restoring writes before everything else, and continuing after a stop
// writes last; nullptr for both when there is none.
void captureModes(const char* leave, const char* enter);

}  // namespace kqv::platform::terminal_signals
