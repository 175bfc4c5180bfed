#pragma once
// The subcommands of ovx. Each lives in its own file; main.cpp lists them in its dispatch
// table. A subcommand gets its arguments (after its name) and returns the exit status.

#include <string>
#include <string_view>
#include <vector>

namespace ovax::ovx {

using Args = std::vector<std::string>;

struct Command {
    std::string_view name;
    std::string_view usage;    // arguments, as shown by --help
    std::string_view summary;  // one line
    int (*run)(const Args& args);
};

int runNew(const Args& args);
int runDump(const Args& args);
int runCheck(const Args& args);
int runCatalogue(const Args& args);
int runDurations(const Args& args);
int runPlay(const Args& args);
int runDevices(const Args& args);
int runPack(const Args& args);
int runRelink(const Args& args);

// The 时长 text of an audio file as the editor measures it: load, LengthText of the
// length, then free the audio backend; "00:00" when the file cannot be opened.
std::string measureDuration(const std::string& path);

}  // namespace ovax::ovx
