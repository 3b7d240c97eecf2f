// A fake external update tool. Its behaviour comes from the environment:
//   FAKE_TOOL_LOG      file that gets "started <argument count>" and, at the end, "ended <status>"
//   FAKE_TOOL_RUN_MS   how long it runs before it ends (default 0)
//   FAKE_TOOL_CHATTY   when set: writes to its standard output and error before it ends, as a
//                      tool reporting progress would
//   FAKE_TOOL_EXIT     its exit status (default 0)
//   FAKE_TOOL_CRASH    when set: it is ended by a signal (one that leaves no core file)
//   FAKE_TOOL_HOLD     Windows: a file it opens without sharing and holds while it runs, as a
//                      spreadsheet holds the file it shows; logs "holding" once it does
//   FAKE_TOOL_EVENT    Windows: the name of an event it opens, logging "event <name> open" or
//                      "event <name> missing"
// On Windows it also logs its command line after the program's name ("arguments <text>") and
// its current folder ("folder <path>"), in UTF-8, since the tools read their raw command line.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void Log(const std::string& line)
{
    const char* path = std::getenv("FAKE_TOOL_LOG");
    if (!path)
        return;
    if (std::FILE* f = std::fopen(path, "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

int Number(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

#ifdef _WIN32
std::string Utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

void Log_Windows_Start()
{
    // The program's own name ends at its closing quote, or at the first blank when unquoted.
    const wchar_t* p = GetCommandLineW();
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {
        }
        if (*p)
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    Log("arguments " + Utf8(p));
    wchar_t folder[MAX_PATH];
    if (GetCurrentDirectoryW(MAX_PATH, folder))
        Log("folder " + Utf8(folder));
    if (const char* hold = std::getenv("FAKE_TOOL_HOLD")) {
        const int n = MultiByteToWideChar(CP_UTF8, 0, hold, -1, nullptr, 0);
        std::wstring path(n > 0 ? n : 1, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, hold, -1, path.data(), n);
        // Kept open until the program ends.
        if (CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr) != INVALID_HANDLE_VALUE)
            Log("holding");
    }
    if (const char* name = std::getenv("FAKE_TOOL_EVENT")) {
        HANDLE event = OpenEventA(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, name);
        Log(std::string("event ") + name + (event ? " open" : " missing"));
        if (event)
            CloseHandle(event);
    }
}
#endif

} // namespace

int main(int argc, char**)
{
    Log("started " + std::to_string(argc - 1));
#ifdef _WIN32
    Log_Windows_Start();
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(Number("FAKE_TOOL_RUN_MS", 0)));
    if (std::getenv("FAKE_TOOL_CHATTY")) {
        // More than a pipe holds, so that a write meets a closed pipe even if buffered.
        const std::string line(1023, '.');
        for (int i = 0; i < 256; ++i) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        }
    }
    if (std::getenv("FAKE_TOOL_CRASH"))
        std::raise(SIGTERM);
    const int status = Number("FAKE_TOOL_EXIT", 0);
    Log("ended " + std::to_string(status));
    return status;
}
