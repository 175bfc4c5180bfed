#pragma once
// The subcommands of ovx. Each lives in its own file; main.cpp lists them in its dispatch
// table. A subcommand gets its arguments (after its name) and returns the exit status.

#include <string>
#include <string_view>
#include <vector>

#include "audio/song_probe.h"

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
int runDeepCheck(const Args& args);
int runCatalogue(const Args& args);
int runDurations(const Args& args);
int runPlay(const Args& args);
int runDevices(const Args& args);
int runPack(const Args& args);
int runRelink(const Args& args);
int runRender(const Args& args);

// An audio file measured as the editor measures it: opened aside with a time limit (a FIFO
// or a file on a dead share must not hold the command up for ever), LengthText of the
// length, then the audio backend freed; "00:00" when the file cannot be opened, and why.
struct MeasuredAudio {
    std::string length;
    std::string why;  // empty when the file opened
    bool timedOut = false;
};
MeasuredAudio measureAudio(const std::string& path);
// Why a song was refused (audio/song_probe.h), in the command's words.
std::string whyNotOpened(audio::SongRefusal refusal, const std::string& path);

}  // namespace ovax::ovx
