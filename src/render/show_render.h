#pragma once
// A show rendered to audio files: one file a row, named by its number and segment name,
// and on request one file of every row in order with silence between them. Rows whose
// song is missing or cannot be decoded are told and skipped. Blocks the calling thread: a
// window runs it on a thread of its own.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "audio/song_probe.h"
#include "player/row_plan.h"
#include "render/audio_encoder.h"

namespace ovax::render {

struct RenderRow {
    int number = 0;        // 1-based row number
    std::string segment;   // 环节名称, UTF-8
    std::string cue;       // 播放提示
    std::string file;      // 文件位置: the song, as a path on this machine
    player::RowTiming timing;
};

struct RenderOptions {
    AudioFormat format = AudioFormat::Flac;
    std::string folder;    // one file a row here; empty: none
    std::string mixFile;   // every row in one file; empty: none
    double gapSeconds = 0.0;
    std::string showName;  // the album tag
};

enum class RowOutcome { Rendered, Missing, Undecodable, Failed, Cancelled };

struct RowReport {
    int number = 0;
    RowOutcome outcome = RowOutcome::Rendered;
    std::string file;  // what was written (the row's file), or the song that was not
    std::string why;   // for Failed: what went wrong
    audio::SongRefusal refusal = audio::SongRefusal::None;  // Missing, Undecodable: why
    double seconds = 0.0;
};

struct RenderResult {
    std::vector<RowReport> rows;
    bool mixWritten = false;
    std::string mixWhy;  // why the mix failed
    bool cancelled = false;
    // Every row rendered, the mix too when asked for.
    bool complete() const;
};

// rows done so far, rows in all, and the share of the row under way (0..1).
using RenderProgress = std::function<void(int done, int total, double share)>;

// "03 新郎入场.flac": the row number in two digits (more when it has more), a blank and the
// segment name with what a file name cannot hold (or a phone's or a stick's cannot)
// replaced by "_".
std::string rowFileName(int number, const std::string& segment, AudioFormat format);

RenderResult renderShow(const std::vector<RenderRow>& rows, const RenderOptions& options,
                        const std::atomic<bool>* cancel = nullptr,
                        const RenderProgress& progress = {});

}  // namespace ovax::render
