#pragma once
// The audio backend checks of start-up steps 5 and 6, behind an interface so that tests can
// stand in a backend of another version or without its decoders.

#include <QString>
#include <cstdint>

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::shell {

class BackendChecks {
public:
    virtual ~BackendChecks() = default;
    // The version number the backend reports; start-up wants EXPECTED_BACKEND_VERSION.
    virtual std::uint32_t backendVersion() = 0;
    // Loads the WMA decoder, then the WavPack decoder; false when either is missing.
    virtual bool loadPlugins() = 0;
    // What kept the backend's libraries from loading (a library, or a function and its
    // library), for the report of a failed version check; empty when they loaded.
    virtual QString loadError() { return {}; }
};

// The checks through ShowChannel.
class ChannelBackendChecks final : public BackendChecks {
public:
    explicit ChannelBackendChecks(audio::AudioChannel& showChannel) : channel_(showChannel) {}
    std::uint32_t backendVersion() override;
    bool loadPlugins() override;
    QString loadError() override;

private:
    audio::AudioChannel& channel_;
};

// The texts of the two failure boxes.
QString backendVersionMessage();
QString pluginsMissingMessage();

}  // namespace ovax::shell
