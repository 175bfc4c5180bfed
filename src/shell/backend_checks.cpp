#include "shell/backend_checks.h"

#include "audio/audio_channel.h"
#include "audio/backend_libraries.h"
#include "ui/tr_text.h"

namespace ovax::shell {
namespace {
// The decoders that stand in for the backend's two plug-ins.
constexpr const char* kWmaDecoder = "wma";
constexpr const char* kWavPackDecoder = "wavpack";
// What the program was built against; the backend checks the major versions.
constexpr const char* kBackendText = "FFmpeg 5 与 SDL 2";
}  // namespace

std::uint32_t ChannelBackendChecks::backendVersion() {
    return channel_.backendVersion();
}

bool ChannelBackendChecks::loadPlugins() {
    const bool wma = channel_.loadPlugin(kWmaDecoder) != 0;
    const bool wavPack = channel_.loadPlugin(kWavPackDecoder) != 0;
    return wma && wavPack;
}

QString ChannelBackendChecks::loadError() {
    return QString::fromStdString(audio::backendLoadError());
}

QString backendVersionMessage() {
    const QString backend = QString::fromUtf8(kBackendText);
    return OVAX_TR("MainWindow", "没有找到版本为%1的音频库或音频库的版本不是%1!").arg(backend);
}

QString pluginsMissingMessage() {
    return OVAX_TR("MainWindow", "FFmpeg 的 WMA 解码器或 WavPack 解码器丢失。");
}

}  // namespace ovax::shell
