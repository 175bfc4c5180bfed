/*
 * Renders the rows of a show one after another, passing each block of frames to an encoder for the
 * row's own file and to one for the mix, when these are asked for. Output goes to a hidden part
 * file that takes its real name only after the encoder has finished it and it has been synced. A
 * row that cannot be read or written is reported and the loop goes on, while a failed mix is
 * dropped without stopping the rows. Cancelling ends the loop and leaves the unfinished part files
 * to be removed.
 */
#include "render/show_render.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "audio/decoder.h"
#include "audio/song_probe.h"
#include "player/time_points.h"
#include "render/row_render.h"
#include "storage/durable_file.h"

namespace ovax::render {
namespace {
namespace fs = std::filesystem;

// Counted in bytes of the segment name alone; the row number, the blank and the extension come on
// top.
constexpr std::size_t kMaxNameBytes = 200;

// A file beside target that becomes target only once it is whole and on the disk.
class PartFile {
public:
    // The part file lies in the target's own folder, so the rename stays within one file system.
    // For "03 a.flac" it is ".03 a.flac.part".
    explicit PartFile(const fs::path& target)
        : target_(target),
          part_(target.parent_path() / ("." + target.filename().string() + ".part")) {}
    ~PartFile() {
        // Every way out without a successful keep() ends here, so early returns and cancelled rows
        // need no cleanup of their own.
        if (!kept_) {
            std::error_code ignored;
            fs::remove(part_, ignored);
        }
    }
    std::string path() const { return part_.string(); }
    bool keep(std::string& why) {
        // Synced before the rename, so that the final name never stands for contents that are not
        // yet on the disk.
        if (!storage::SyncPath(part_.string())) {
            why = target_.string() + ": " + std::strerror(errno);
            return false;
        }
        std::error_code error;
        fs::rename(part_, target_, error);
        if (error) {
            why = target_.string() + ": " + error.message();
            return false;
        }
        kept_ = true;
        return true;
    }

private:
    fs::path target_;
    fs::path part_;
    bool kept_ = false;
};

// The frames a row plays, as far as its settings tell (for the progress only).
double expectedFrames(const RenderRow& row, std::int64_t songFrames) {
    const int mark = player::EndMarkSeconds(row.timing.end, row.timing.duration);
    const double start = player::StartBytes(row.timing.start) / 4.0;
    // With a start of 0, a mark of 10 and a longer song, a pass is 10 * 177780 / 4 = 444450
    // frames, and two loops make 888900. Without a mark the pass runs to the song's end.
    const double end = mark > 0 ? mark * 177780.0 / 4.0 : static_cast<double>(songFrames);
    const double pass = std::max(1.0, std::min(end, static_cast<double>(songFrames)) - start);
    return pass * std::max(1, row.timing.loops);
}

}  // namespace

bool RenderResult::complete() const {
    if (cancelled) {
        return false;
    }
    for (const RowReport& row : rows) {
        if (row.outcome != RowOutcome::Rendered) {
            return false;
        }
    }
    // mixWhy also takes a failed sync of the output folders, so this can be false even when no mix
    // was asked for.
    return mixWhy.empty();
}

std::string rowFileName(int number, const std::string& segment, AudioFormat format) {
    std::string name;
    for (const char c : segment) {
        // Made unsigned first: where char is signed, the bytes of UTF-8 characters are negative
        // and would pass for control characters below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        const bool bad = byte < 0x20 || byte == 0x7f || std::string_view("/\\:*?\"<>|").find(c) !=
                                                            std::string_view::npos;
        name += bad ? '_' : c;
    }
    // No blanks or dots at the ends (some systems drop them), no name cut inside a character.
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    while (!name.empty() && (name.front() == ' ' || name.front() == '.')) {
        name.erase(0, 1);
    }
    if (name.size() > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes;
        // name[cut] is the first byte dropped; while it continues a character, the cut moves back
        // to that character's lead byte. With three-byte characters only, 200 falls on a third
        // byte, so the cut goes to 198 and 66 whole characters stay.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    char numberText[16];
    std::snprintf(numberText, sizeof numberText, "%02d", number);
    // A segment with nothing left after trimming gives the number alone, as in "03.flac".
    return std::string(numberText) + (name.empty() ? "" : " " + name) + extensionOf(format);
}

RenderResult renderShow(const std::vector<RenderRow>& rows, const RenderOptions& options,
                        const std::atomic<bool>* cancel, const RenderProgress& progress) {
    RenderResult result;
    const int total = static_cast<int>(rows.size());
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };

    // Declared before the encoder, so that the encoder is destroyed first and the part file is
    // removed after it. The row's pair below keeps the same order.
    std::unique_ptr<PartFile> mixPart;
    std::unique_ptr<AudioEncoder> mix;
    if (!options.mixFile.empty()) {
        mixPart = std::make_unique<PartFile>(fs::path(options.mixFile));
        AudioTags tags;
        tags.title = options.showName;
        tags.album = options.showName;
        mix = AudioEncoder::create(mixPart->path(), options.format, tags, result.mixWhy);
        if (!mix) {
            result.mixWhy = options.mixFile + ": " + result.mixWhy;
        }
    }
    // A negative gap counts as none; 2.5 seconds at 44100 Hz are 110250 frames.
    const auto gapFrames =
        static_cast<std::int64_t>(std::llround(std::max(0.0, options.gapSeconds) * audio::kOutputRate));
    bool mixHasRow = false;

    for (int i = 0; i < total; ++i) {
        const RenderRow& row = rows[static_cast<std::size_t>(i)];
        RowReport report;
        report.number = row.number;
        if (cancelled()) {
            result.cancelled = true;
            break;
        }
        if (progress) {
            progress(i, total, 0.0);
        }
        report.refusal = audio::songFileRefusal(row.file);
        if (report.refusal != audio::SongRefusal::None) {
            report.outcome = RowOutcome::Missing;
            report.file = row.file;
            result.rows.push_back(report);
            continue;
        }
        // Opened once here for its length; the renderer opens it again as the player would.
        std::int64_t songFrames = 0;
        if (auto probe = audio::Decoder::open(row.file)) {
            // A negative length becomes 0, which touches only the progress estimate.
            songFrames = std::max<std::int64_t>(0, probe->length());
        } else {
            report.outcome = RowOutcome::Undecodable;
            report.refusal = audio::SongRefusal::Undecodable;
            report.file = row.file;
            result.rows.push_back(report);
            continue;
        }
        std::unique_ptr<PartFile> part;
        std::unique_ptr<AudioEncoder> encoder;
        if (!options.folder.empty()) {
            const fs::path target =
                fs::path(options.folder) / rowFileName(row.number, row.segment, options.format);
            report.file = target.string();
            part = std::make_unique<PartFile>(target);
            AudioTags tags{row.segment, row.cue, fs::path(row.file).filename().string(),
                           options.showName, row.number};
            std::string why;
            encoder = AudioEncoder::create(part->path(), options.format, tags, why);
            if (!encoder) {
                report.outcome = RowOutcome::Failed;
                report.why = target.string() + ": " + why;
                result.rows.push_back(report);
                continue;
            }
        }
        // The gap goes in front of a row, and only once an earlier one has given frames, so
        // skipped rows at the start leave no silence at the head of the mix.
        if (mix && mixHasRow && !mix->writeSilence(gapFrames)) {
            result.mixWhy = options.mixFile + ": " + mix->error();
            mix.reset();
        }
        const double expected = std::max(1.0, expectedFrames(row, songFrames));
        std::int64_t written = 0;
        std::string failure;
        const FrameSink sink = [&](const std::int16_t* frames, std::size_t count) {
            // Returning false stops this row's rendering; failure keeps the reason for the outcome
            // below.
            if (encoder && !encoder->write(frames, count)) {
                failure = encoder->error();
                return false;
            }
            if (mix && !mix->write(frames, count)) {
                result.mixWhy = options.mixFile + ": " + mix->error();
                // The null pointer makes the later blocks and rows pass over the mix, while the
                // row's own file goes on.
                mix.reset();
            }
            written += static_cast<std::int64_t>(count);
            if (progress) {
                // expected is an estimate, so the share is capped at 1.
                progress(i, total, std::min(1.0, static_cast<double>(written) / expected));
            }
            return true;
        };
        const RowRendering rendering = renderRow(row.file, row.timing, sink, cancel);
        mixHasRow = mixHasRow || rendering.frames > 0;
        report.seconds = static_cast<double>(rendering.frames) / audio::kOutputRate;
        // A sink that stops on an encoder error also comes back as rendering.cancelled, so failure
        // is tested first; otherwise one bad file would end the whole show.
        if (!rendering.opened) {
            report.outcome = RowOutcome::Undecodable;
            report.file = row.file;
        } else if (!failure.empty()) {
            report.outcome = RowOutcome::Failed;
            report.why = report.file + ": " + failure;
        } else if (rendering.cancelled) {
            report.outcome = RowOutcome::Cancelled;
            result.cancelled = true;
        } else if (encoder) {
            std::string why;
            // finish() closes the file before keep() syncs and renames it; if it fails, keep() is
            // not called and the part file is removed. Without an encoder the outcome stays
            // Rendered, as for a show with only a mix.
            if (!encoder->finish(why) || !part->keep(why)) {
                report.outcome = RowOutcome::Failed;
                report.why = report.file + ": " + why;
            }
        }
        result.rows.push_back(report);
        if (result.cancelled) {
            break;
        }
    }
    // A mix dropped earlier is null here and keeps its first reason in mixWhy.
    if (mix && !result.cancelled) {
        std::string why;
        if (mix->finish(why) && mixPart->keep(why)) {
            result.mixWritten = true;
        } else {
            result.mixWhy = options.mixFile + ": " + why;
        }
    }
    // The files' names reach the disk with their folders.
    for (const std::string& folder :
         {options.folder, options.mixFile.empty() ? std::string()
                                                  : fs::path(options.mixFile).parent_path().string()}) {
        // An earlier reason in mixWhy is not overwritten. A mix path without a folder part gives
        // an empty string and is passed over.
        if (!folder.empty() && !storage::SyncPath(folder) && result.mixWhy.empty() &&
            !result.cancelled) {
            result.mixWhy = folder + ": " + std::strerror(errno);
        }
    }
    if (progress && !result.cancelled) {
        progress(total, total, 0.0);
    }
    return result;
}

}  // namespace ovax::render
