#include "player/fades.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <system_error>
#include <thread>

#include "audio/audio_channel.h"
#include "player/player_state.h"

namespace ovax::player {
namespace {

int stepMs(int fadeMs, int volume) {
    return volume > 0 ? std::max(0, fadeMs / volume) : 0;
}

// One fade-in; everything it uses is held by value, so it may outlive the player.
void fadeInWorker(std::shared_ptr<TransportGate> gate, SharedFadeLock fadeLock,
                  std::shared_ptr<audio::AudioChannel> channel, TransportGate::WorkerTicket ticket,
                  int fadeMs, int volume) {
    {
        std::lock_guard serial(*fadeLock);
        const auto step = std::chrono::milliseconds(stepMs(fadeMs, volume));
        for (int i = 1; i <= volume; ++i) {
            if (!gate->setVolumeIfOwner(ticket, *channel, i) ||
                !gate->sleepWhileOwner(ticket, step)) {
                break;
            }
        }
    }
    gate->workerEnded();
}

}  // namespace

bool Fades::letEventsRun() {
    const TransportGate::Ticket ticket = parts_.gate->current();
    EventsRunning running(parts_);
    QCoreApplication::processEvents();
    return parts_.gate->owns(ticket);
}

bool Fades::FadeOut() {
    const TransportGate::Ticket ticket = parts_.gate->current();
    const int fadeMs = parts_.state.fadeOutMs();
    const int volume = parts_.state.songVolume();
    const int step = stepMs(fadeMs, volume);
    // The ramp goes down from where the volume is: a fade-out that another one interrupted,
    // the host volume or a fade-in not yet at the top is never raised again first. It keeps
    // the pace of a whole fade-out from the song volume.
    const int heard = parts_.showChannel().volume();
    const int from = heard >= 0 ? std::min(heard, volume) : volume;
    EventsRunning running(parts_);
    FadingOut fading(parts_);
    for (int i = 1; i <= from; ++i) {
        // The song volume is read again at every step: a spin edit may change it meanwhile.
        parts_.showChannel().setVolume(std::max(0, std::min(parts_.state.songVolume(), from) - i));
        QCoreApplication::processEvents();
        if (!parts_.gate->owns(ticket)) {
            return false;
        }
        QThread::msleep(static_cast<unsigned long>(step));
    }
    return true;
}

int Fades::fadeInTarget() const {
    // In host mode the music comes up to the host volume only, never over the host's voice.
    const int song = parts_.state.songVolume();
    return parts_.state.hostFace() == HostFace::On ? std::min(song, parts_.state.hostVolume())
                                                   : song;
}

void Fades::FadeIn() {
    const int fadeMs = parts_.state.fadeInMs();
    const int volume = fadeInTarget();
    const TransportGate::WorkerTicket ticket = parts_.gate->workerTicket();
    if (!parts_.fadeLock) {
        // A player used without the start-up sequence (tests, tools) makes its own.
        parts_.fadeLock = std::make_shared<FadeLock>();
    }
    parts_.gate->workerStarted();
    try {
        std::thread(fadeInWorker, parts_.gate, parts_.fadeLock, parts_.channel, ticket, fadeMs,
                    volume)
            .detach();
    } catch (const std::system_error&) {
        parts_.gate->workerEnded();  // no thread to be had: the volume stays where it is
    }
}

}  // namespace ovax::player
