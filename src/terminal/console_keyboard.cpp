/*
 * Reads and sets the Linux virtual console's keyboard mode on fd_ through the KDGKBMODE and
 * KDSKBMODE ioctls, giving true on success. On other systems both calls always fail.
 */
#include "terminal/console_keyboard.h"

#include <sys/ioctl.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

namespace kqv::terminal {

#ifdef __linux__
static_assert(platform::RawKeyboard::rawMode == K_RAW);

bool ConsoleKeyboard::getMode(int& mode) {
    return ::ioctl(fd_, KDGKBMODE, &mode) == 0;
}

bool ConsoleKeyboard::setMode(int mode) { return ::ioctl(fd_, KDSKBMODE, static_cast<unsigned long>(mode)) == 0; }
#else
bool ConsoleKeyboard::getMode(int&) { return false; }
bool ConsoleKeyboard::setMode(int) { return false; }
#endif

}  // namespace kqv::terminal
