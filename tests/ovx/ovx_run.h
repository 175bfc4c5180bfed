#pragma once
// Runs the ovx program as a user does, in a home folder of the test's own, and keeps its
// exit status and what it wrote.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ovax::testing {

struct OvxResult {
    int status;  // -1 when it did not end by itself
    std::string out;
    std::string err;
};

inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// program with args (each single-quoted for the shell), run in home with HOME and
// XDG_CONFIG_HOME there; env (NAME='value' ...) is added to its environment, and prefix is
// what runs it (setpriv ..., strace ...).
inline OvxResult runOvx(const std::filesystem::path& home, const std::string& program,
                        const std::vector<std::string>& args, const std::string& env = {},
                        const std::string& prefix = {}) {
    const std::filesystem::path out = home / "out.txt";
    const std::filesystem::path err = home / "err.txt";
    std::string command = "cd '" + home.string() + "' && " + prefix + "env HOME='" +
                          home.string() + "' XDG_CONFIG_HOME='" + (home / ".config").string() +
                          "' " + env + " '" + program + "'";
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    command += " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

}  // namespace ovax::testing
