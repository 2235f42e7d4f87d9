#pragma once
#include <string>

#include "core/files/record_update.h"

namespace kqv::test {

// Writes record through the update routine, as a front end would.
inline FileOutcome writeThrough(const std::string& name, UpdateTarget target, ConfigRecord record,
                                UpdateMode mode = UpdateMode::write) {
    static UpdateResult result;
    UpdateRequest request;
    request.name = name.c_str();
    request.target = target;
    request.record = &record;
    request.mode = mode;
    updateRecordFile(request, result);
    FileOutcome outcome = result.outcome;
    outcome.file = nullptr;  // the name given goes with the call
    return outcome;
}

}  // namespace kqv::test
