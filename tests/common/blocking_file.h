#pragma once
// A regular file whose open blocks, as one on a dead network share or a sleeping disk does:
// a child process holds a write lease on it, and every other open waits for the lease to be
// let go (for the kernel's lease-break time, 45 s by default). The child ends, and the
// opens under way go on, when the BlockingFile is destroyed.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace ovax::testing {

class BlockingFile {
public:
    explicit BlockingFile(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            // The holder is told of an open that waits by SIGIO, which would end it.
            ::signal(SIGIO, SIG_IGN);
            ::close(ready[0]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char taken = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &taken, 1);
            ::close(ready[1]);
            while (taken == 'y') {
                ::pause();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char taken = 'n';
        holding_ = child_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~BlockingFile() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    BlockingFile(const BlockingFile&) = delete;
    BlockingFile& operator=(const BlockingFile&) = delete;

    // False where the file system takes no leases: the file then opens at once.
    bool holding() const { return holding_; }

private:
    pid_t child_ = -1;
    bool holding_ = false;
};

}  // namespace ovax::testing
