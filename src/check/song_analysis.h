#pragma once
// One song read from its first packet to its last, as a check before a show: what kept it
// from opening, the decode errors and where the first one lies, whether it ends before its
// header said, and the loudness (EBU R128) of the part between two places in it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "audio/song_probe.h"

namespace ovax::check {

// The part of a song that plays, in seconds from its start; end < 0 means to its end.
struct PlayedPart {
    double start = 0.0;
    double end = -1.0;
};

struct SongAnalysis {
    audio::SongRefusal refusal = audio::SongRefusal::None;
    bool cancelled = false;
    double lengthS = -1.0;        // decoded length; -1 when nothing decoded
    double headerLengthS = -1.0;  // what the file's header promised; -1 when it says nothing
    int decodeErrors = 0;
    double firstErrorS = -1.0;    // place of the first decode error
    bool truncated = false;       // ended clearly before the header's length
    // Loud white noise at near full scale for a moment: data that is no audio (a copy that
    // went wrong), where no decoder can tell it; -1 when none.
    double noiseBurstS = -1.0;
    // Loudness of the played part; empty when it could not be measured (silence, too short).
    std::optional<double> lufs;
    std::optional<double> lra;
    std::optional<double> truePeakDbtp;
};

// Reads path on the calling thread; opened runs once the file's open has returned (a file
// on a dead share blocks in it: the caller can give it up, see show_check.cpp). cancel,
// when set, stops the reading soon; the result then says cancelled.
SongAnalysis analyseSong(const std::string& path, const PlayedPart& part,
                         const std::atomic<bool>* cancel = nullptr,
                         const std::function<void()>& opened = {});

}  // namespace ovax::check
