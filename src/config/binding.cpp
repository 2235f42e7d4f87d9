#include "config/binding.h"

#include "ui/screen.h"

namespace kqv {

void adoptRecord(const ConfigRecord& source) {
    workingRecord = source;
    showAllSettings();
}

void showAllSettings() {
    for (std::size_t i = 0; i < rec::colourCount; ++i) {
        Palette[i] = workingRecord.bytes[rec::colours + i];
    }
}

}  // namespace kqv
