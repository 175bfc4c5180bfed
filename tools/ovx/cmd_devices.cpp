// ovx devices: lists the sound outputs by the names the sound server gives them, one a
// line; these are the names `ovx play --device` and the player take.
#include <iostream>

#include "audio/backend.h"
#include "commands.h"
#include "ovx_common.h"

namespace ovax::ovx {

int runDevices(const Args& args) {
    if (!args.empty()) {
        return usageError("devices", "usage: ovx devices");
    }
    for (const std::string& name : audio::Backend::instance().outputNames()) {
        std::cout << name << '\n';
    }
    return 0;
}

}  // namespace ovax::ovx
