#pragma once
#include <signal.h>
#include <termios.h>

namespace kqv::terminal::signals {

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
    const char* note = "";   // a line for standard error once the terminal is restored
};

// Catches every signal whose default action ends the program, real-time
// signals included (the terminal is restored, then the signal takes its
// course; one that was ignored or handled at start stays so, except those
// a fault raises), stops (restored, and taken again on continuing) and window size
// changes. After a resize or a continue, when the screen must be painted
// anew, a byte is written to wakeFd. The handlers run on a stack of their
// own, so that even a stack overflow restores the terminal.
void install(int wakeFd);

// From here on the handlers restore the terminal as r describes. The texts
// must live until disarm, which also stops the writes to wakeFd.
void arm(const Restore& r);
void disarm();

// While one lives, the caught signals wait (all but those a fault raises,
// which cannot wait): a terminal mode switched and the handlers told of it
// are one step for them. Nests.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

// Sets the terminal mode of fd once the program is in the terminal's
// foreground: a background job is stopped by SIGTTOU, as any that changes
// the terminal, until it is brought to the foreground. Safe inside a signal
// handler; called before anything is written to the terminal.
void setModeInForeground(int fd, const termios& mode);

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

}  // namespace kqv::terminal::signals
