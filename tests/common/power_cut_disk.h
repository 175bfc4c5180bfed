#pragma once
// A small ext4 file system on a loop device, mounted at a folder, whose power can be cut:
// EXT4_IOC_SHUTDOWN without flushing the journal drops whatever was not synced, as a power
// cut or a stick pulled out does, and the file system is then mounted again as after the
// next start. It is mounted so that only syncs put anything on its disk: no commit of the
// journal within 300 s, and no flush of a file's data when it replaces another by rename.
// Making and mounting it needs root: without, needsRoot() says so (a test skips); as root,
// mounted() says whether it is there, why() why not.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace ovax::testing {

class PowerCutDisk {
public:
    // A file system of kilobytes at mountPoint (made when missing); at least 2 MiB for
    // ext4's tables and journal. A small one is a full disk after a few writes.
    explicit PowerCutDisk(std::filesystem::path mountPoint, int kilobytes = 8192)
        : mountPoint_(std::move(mountPoint)) {
        if (::geteuid() != 0) {
            why_ = "mounting a loop device needs root";
            return;
        }
        std::error_code ignored;
        std::filesystem::create_directories(mountPoint_, ignored);
        image_ = mountPoint_.string() + ".img";
        const std::string make =
            "truncate -s " + std::to_string(kilobytes) + "K '" + image_ +
            "' && mkfs.ext4 -q -F -E root_owner=" + std::to_string(::geteuid()) + ":" +
            std::to_string(::getegid()) + " '" + image_ + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0) {
            why_ = "mkfs.ext4 could not make " + image_;
            return;
        }
        mount();
    }
    ~PowerCutDisk() {
        unmount();
        std::error_code ignored;
        if (!image_.empty()) {
            std::filesystem::remove(image_, ignored);
        }
    }
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    bool needsRoot() const { return ::geteuid() != 0; }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::filesystem::path& path() const { return mountPoint_; }

    // The power goes and comes back: what was not synced is lost. False when the file
    // system could not be shut down or mounted again.
    bool cutPowerAndRemount() {
        const int fd = ::open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY);
        std::uint32_t flags = kNoLogFlush;
        const bool cut = fd >= 0 && ::ioctl(fd, kShutdown, &flags) == 0;
        if (!cut) {
            why_ = std::string("EXT4_IOC_SHUTDOWN: ") + std::strerror(errno);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        unmount();
        return cut && mount();
    }

private:
    static constexpr unsigned long kShutdown = _IOR('X', 125, std::uint32_t);
    static constexpr std::uint32_t kNoLogFlush = 2;

    bool mount() {
        const std::string command = "mount -o loop,commit=300,noauto_da_alloc '" + image_ + "' '" +
                                    mountPoint_.string() + "' >/dev/null 2>&1";
        mounted_ = std::system(command.c_str()) == 0;
        if (!mounted_) {
            why_ = "cannot mount a loop device here: " + command;
        }
        return mounted_;
    }
    void unmount() {
        if (mounted_) {
            // The loop device goes with it (mount -o loop set it to clear itself).
            ::umount2(mountPoint_.c_str(), 0);
            mounted_ = false;
        }
    }

    std::filesystem::path mountPoint_;
    std::string image_;
    std::string why_;
    bool mounted_ = false;
};

}  // namespace ovax::testing
