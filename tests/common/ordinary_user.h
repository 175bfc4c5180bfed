#pragma once
// Permission cases need an ordinary user: root writes any file. While an OrdinaryUser is
// alive the whole test process acts as "nobody" (user and group 65534, no other groups);
// it goes back to root at the end. A test run by an ordinary user stays as it is.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace ovax::testing {

class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    OrdinaryUser() {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        const int count = ::getgroups(0, nullptr);
        groups_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
        if (count > 0) {
            ::getgroups(count, groups_.data());
        }
        // The saved ids stay 0, so the way back stays open.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(-1, kNobody, -1) != 0 ||
            ::setresuid(-1, kNobody, -1) != 0) {
            why_ = "cannot switch to the user nobody (no CAP_SETUID here)";
            restore();
            return;
        }
        switched_ = true;
        active_ = true;
    }
    ~OrdinaryUser() { restore(); }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // False when the switch was impossible; why() says why, for GTEST_SKIP.
    bool active() const { return active_; }
    const std::string& why() const { return why_; }
    void restore() {
        if (switched_ || ::geteuid() != ::getuid()) {
            ::setresuid(-1, 0, -1);
            ::setresgid(-1, 0, -1);
            ::setgroups(groups_.size(), groups_.data());
            switched_ = false;
        }
    }

private:
    bool active_ = false;
    bool switched_ = false;
    std::string why_;
    std::vector<gid_t> groups_;
};

}  // namespace ovax::testing
