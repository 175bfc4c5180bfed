#pragma once
// Helpers shared by the ovx subcommands.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovax::ovx {

// Prints "ovx <command>: <subject>: <code> <text>" for the engine's last error on stderr
// and returns the failing exit status.
int failWithEngineError(std::string_view command, std::string_view subject);
// Prints "ovx <command>: <message>" on stderr and returns the failing exit status.
int fail(std::string_view command, std::string_view message);
// The same for a command called the wrong way (its usage as message): exit status 2, as for
// an unknown or missing command.
int usageError(std::string_view command, std::string_view usage);

// The arguments of a command whose only option is --force: the other words in order, and
// whether --force was given; nothing when another option was given.
struct ForceArgs {
    std::vector<std::string> names;
    bool force = false;
};
std::optional<ForceArgs> splitForce(const std::vector<std::string>& args);
void warn(std::string_view command, std::string_view message);

// The folder "ovx 文件" in the user's documents folder, the same one the player uses.
std::string dataFolder();
// A rewrite of show must not pull the file from under a player that has it open: without
// force, prints why and answers false; with force, warns and answers true.
bool mayRewriteShowOfPlayer(std::string_view command, const std::string& show, bool force);
// An absolute, lexically normal path; a relative one is taken against the current folder.
std::string absolutePath(const std::string& path);

// The records of the show at path, each as its eleven fields in UTF-8, in order; false (with
// the reason printed under command's name) when the show cannot be read.
using ShowTexts = std::vector<std::string>;
bool readShowTexts(std::string_view command, const std::string& path, std::vector<ShowTexts>& rows);
// A song's field as the absolute path of the file it names on this disk.
std::string songPathOf(const std::string& field);

}  // namespace ovax::ovx
