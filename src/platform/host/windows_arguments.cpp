/*
 * Builds a Windows program's argument list from its one command-line text. splitCommandLine cuts
 * the text into arguments and marks those holding an unquoted * or ?. expandWildcards replaces
 * each marked argument after the first with the sorted names it matches. programArguments runs
 * both on GetCommandLineW and converts each result to UTF-8.
 */
#include "platform/host/windows_arguments.h"

#include <windows.h>

#include <algorithm>

namespace kqv::platform {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The program's name: up to the first blank outside quotes, quotes taken
// out, backslashes as they are (a path ends in no quote).
const wchar_t* programName(const wchar_t* p, CommandArgument& arg) {
    bool quoted = false;
    // A quote only switches quoting and is dropped, so "C:\Program Files\x.exe" -a gives
    // C:\Program Files\x.exe.
    for (; *p != 0 && (quoted || !isBlank(*p)); ++p) {
        if (*p == L'"') {
            quoted = !quoted;
        } else {
            arg.text += *p;
        }
    }
    return p;
}

}  // namespace

std::vector<CommandArgument> splitCommandLine(const wchar_t* line) {
    std::vector<CommandArgument> args;
    const wchar_t* p = line;
    if (*p == 0) {
        return args;
    }
    args.emplace_back();
    p = programName(p, args.back());
    for (;;) {
        while (isBlank(*p)) {
            ++p;
        }
        if (*p == 0) {
            return args;
        }
        CommandArgument arg;
        bool quoted = false;
        while (*p != 0 && (quoted || !isBlank(*p))) {
            std::size_t slashes = 0;
            // A run of backslashes means something only before a quote; anywhere else it is copied
            // whole.
            while (*p == L'\\') {
                ++slashes;
                ++p;
            }
            if (*p != L'"') {
                arg.text.append(slashes, L'\\');
                if (*p == 0) {
                    break;
                }
                if (!quoted && (*p == L'*' || *p == L'?')) {
                    arg.wildcard = true;
                }
                // An unquoted blank can follow a run of backslashes; it is not copied, and the
                // loop condition then ends the argument.
                if (quoted || !isBlank(*p)) {
                    arg.text += *p++;
                }
                continue;
            }
            // For a\\\"b, three backslashes give one backslash and a literal quote, so the
            // argument is a\"b.
            arg.text.append(slashes / 2, L'\\');
            if (slashes % 2 == 1) {
                arg.text += L'"';
            } else if (quoted && p[1] == L'"') {
                arg.text += L'"';  // "" inside quotes
                ++p;
            } else {
                quoted = !quoted;
            }
            ++p;
        }
        args.push_back(std::move(arg));
    }
}

std::vector<std::wstring> expandWildcards(const std::vector<CommandArgument>& arguments) {
    std::vector<std::wstring> out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const CommandArgument& arg = arguments[i];
        // The program's name is never expanded, and other arguments are expanded only when marked.
        if (i == 0 || !arg.wildcard) {
            out.push_back(arg.text);
            continue;
        }
        // The search gives bare names, so the part up to the last \, / or : goes back in front:
        // dir\*.txt gives dir\a.txt.
        const std::size_t dirEnd = arg.text.find_last_of(L"\\/:");
        const std::wstring dir = dirEnd == std::wstring::npos ? std::wstring() : arg.text.substr(0, dirEnd + 1);
        std::vector<std::wstring> matches;
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW(arg.text.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..") {
                    matches.push_back(dir + name);
                }
            } while (::FindNextFileW(search, &found) != 0);
            ::FindClose(search);
        }
        if (matches.empty()) {
            out.push_back(arg.text);
            continue;
        }
        // The sort compares wchar_t values, so the order is case-sensitive.
        std::sort(matches.begin(), matches.end());
        out.insert(out.end(), matches.begin(), matches.end());
    }
    return out;
}

bool programArguments(std::vector<std::string>& out) {
    const std::vector<std::wstring> wide = expandWildcards(splitCommandLine(::GetCommandLineW()));
    out.clear();
    for (const std::wstring& w : wide) {
        // This first call only measures the UTF-8 length; with WC_ERR_INVALID_CHARS it returns 0
        // on an unpaired surrogate.
        const int n = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.c_str(), static_cast<int>(w.size()),
                                            nullptr, 0, nullptr, nullptr);
        // An empty argument also measures 0, so only a non-empty one counts as failure.
        if (n == 0 && !w.empty()) {
            return false;
        }
        std::string s(static_cast<std::size_t>(n), '\0');
        ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w.c_str(), static_cast<int>(w.size()), s.data(), n,
                              nullptr, nullptr);
        out.push_back(std::move(s));
    }
    return !out.empty();
}

}  // namespace kqv::platform
