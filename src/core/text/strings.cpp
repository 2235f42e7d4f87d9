/*
 * Copies zero-terminated texts: appendString walks to the destination's terminator and has
 * copyString write over it, terminator included.
 */
#include "core/text/strings.h"

namespace kqv {

char* copyString(const char* source, char* destination) {
    while ((*destination++ = *source++) != 0) {
    }
    return destination;
}

void appendString(char* destination, const char* source) {
    while (*destination != 0) {
        ++destination;
    }
    copyString(source, destination);
}

}  // namespace kqv
