/*
 * Base fixture for command-line tests. It runs the command line in-process through runCli and
 * gives each test a temporary directory of its own. Its helpers write a record file with a correct
 * checksum, read one back, and pick values out of the NAME=VALUE output of show.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/record/record.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace kqv::test {

// Runs the command line as `kqvcfg ARGS...`, with files in a directory of
// the test's own.
class CliTest : public ::testing::Test {
protected:
    TempDir dir;

    CliResult cli(const std::vector<std::string>& args, const std::string& input = {}) {
        return runCli(args, input);
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // A configuration file holding r, with its checksum.
    std::string writeRecord(const std::string& name, ConfigRecord r) {
        // r is a copy, so the caller's record keeps its old checksum word.
        storeChecksum(r);
        writeBytes(file(name), Bytes(r.bytes.begin(), r.bytes.end()));
        return file(name);
    }
    ConfigRecord readRecord(const std::string& path) const {
        const Bytes b = readBytes(path);
        ConfigRecord r;
        // A short file fails this expectation and fills only the bytes it has.
        EXPECT_GE(b.size(), recordSize);
        std::copy_n(b.begin(), std::min(b.size(), recordSize), r.bytes.begin());
        return r;
    }

    // The NAME=VALUE lines of `show`.
    std::vector<std::string> showLines(const std::string& path) {
        const CliResult r = cli({"show", path});
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Splits on newlines; any text after the last newline is dropped.
        for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1) {
            lines.push_back(r.out.substr(start, nl - start));
        }
        return lines;
    }
    std::string valueOf(const std::vector<std::string>& lines, const std::string& name) {
        for (const std::string& l : lines) {
            // Matching "NAME=" rather than NAME keeps a name from matching a longer one that
            // begins with it, and the first matching line wins.
            if (l.compare(0, name.size() + 1, name + "=") == 0) {
                return l.substr(name.size() + 1);
            }
        }
        return "(missing)";
    }
};

}  // namespace kqv::test
