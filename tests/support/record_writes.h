#pragma once
#include <string>

#include "core/files/record_update.h"

namespace kqv::test {

// Writes record through the update routine, as a front end would; its
// checksum is stored in it.
inline FileOutcome writeThrough(const std::string& name, UpdateTarget target, ConfigRecord& record) {
    static UpdateResult result;
    UpdateRequest request;
    request.name = name.c_str();
    request.target = target;
    request.record = &record;
    updateRecordFile(request, result);
    return result.outcome;
}

}  // namespace kqv::test
