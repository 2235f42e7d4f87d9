/*
 * Tests Windows argument handling. splitCommandLine splits a command line by the C runtime's
 * quoting rules and marks an argument as a pattern when a '*' stands outside quotes.
 * expandWildcards replaces each marked pattern with the names it matches. Unmarked arguments, and
 * patterns that match nothing, pass through unchanged.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/windows_arguments.h"
#include "platform/host/windows_text.h"
#include "support/temp_dir.h"

namespace kqv::platform {
namespace {

TEST(WindowsArgumentsTest, TheCommandLineSplitsAsTheRuntimeSplitsIt) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
        std::vector<bool> wildcards;
    };
    // In the fourth case, three backslashes before a quote give one backslash and a literal quote,
    // so a\\\"b becomes a\"b. Two backslashes before a quote give one backslash, and the quote
    // opens a quoted part. Backslashes not before a quote stay as they are. A doubled quote inside
    // quotes gives a literal quote, and '?' alone does not mark a pattern.
    const Case cases[] = {
        {L"kqvcfg.exe show KQV.CFG", {L"kqvcfg.exe", L"show", L"KQV.CFG"}, {false, false, false}},
        {L"\"C:\\Program Files\\kqvcfg.exe\"  \t a", {L"C:\\Program Files\\kqvcfg.exe", L"a"}, {false, false}},
        {L"p \"a b\" c\"d e\"f", {L"p", L"a b", L"cd ef"}, {false, false, false}},
        {L"p a\\\\\\\"b a\\\\\"b c\" a\\b\\", {L"p", L"a\\\"b", L"a\\b c", L"a\\b\\"}, {false, false, false, false}},
        {L"p \"\" \"a\"\"b\"", {L"p", L"", L"a\"b"}, {false, false, false}},
        {L"p *.CFG \"*.CFG\" a?c \"x\"*", {L"p", L"*.CFG", L"*.CFG", L"a?c", L"x*"}, {false, true, false, true, true}},
        {L"C:\\dir\\p.exe x", {L"C:\\dir\\p.exe", L"x"}, {false, false}},
    };
    for (const Case& c : cases) {
        const std::vector<CommandArgument> got = splitCommandLine(c.line);
        std::vector<std::wstring> texts;
        std::vector<bool> wildcards;
        for (const CommandArgument& a : got) {
            texts.push_back(a.text);
            wildcards.push_back(a.wildcard);
        }
        EXPECT_EQ(texts, c.args) << testing::PrintToString(std::wstring(c.line));
        EXPECT_EQ(wildcards, c.wildcards) << testing::PrintToString(std::wstring(c.line));
    }
}

TEST(WindowsArgumentsTest, PatternsExpandToTheNamesTheyMatch) {
    test::TempDir dir;
    for (const char* name : {"B.CFG", "A.CFG", "KQV.EXE"}) {
        test::writeBytes(dir.file(name), {1});
    }
    static wchar_t base[MAX_PATH];
    // widenPath converts the narrow directory path into a wide buffer of MAX_PATH characters.
    ASSERT_TRUE(widenPath(dir.path().c_str(), base, MAX_PATH));
    const std::wstring d = std::wstring(base) + L"\\";
    const std::vector<CommandArgument> args = {
        {d + L"*.EXE", false},  // the program's name is never a pattern
        {d + L"*.CFG", true},
        {d + L"*.CFG", false},  // quoted
        {d + L"*.none", true},
        {L"last", false},
    };
    // A.CFG comes before B.CFG even though B was written first. The quoted *.CFG, the unmatched
    // *.none and the unmarked *.EXE stay as given.
    EXPECT_EQ(expandWildcards(args), (std::vector<std::wstring>{d + L"*.EXE", d + L"A.CFG", d + L"B.CFG",
                                                               d + L"*.CFG", d + L"*.none", L"last"}));
}

}  // namespace
}  // namespace kqv::platform
