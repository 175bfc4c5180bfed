// The media component on a real sound server (tests/run_with_pulseaudio.sh: null sinks
// "desk", the default, "hall" and "phones"): it plays to the output the engine has chosen
// for it, judged on what each sink's monitor recorded.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>

#include "audio/output_route.h"
#include "audio/sink_recorder.h"
#include "general/media_fixtures.h"
#include "general/media_player_host.h"

namespace ovax::general {
namespace {

using audio::OutputRole;
using audio::OutputRoute;
using audio::testing::Heard;
using audio::testing::SinkRecorder;

TEST(MediaOutputTest, PlaysOnTheOutputChosenForItsRole) {
    ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through run_with_pulseaudio.sh";
    QTemporaryDir dir;
    const QString wav = testing::makeSineWav(dir.filePath("tone.wav"), 1.0);
    ASSERT_FALSE(wav.isEmpty());
    struct Case {
        OutputRole role;
        std::string main;
        std::string prelisten;
        std::string heardOn;
    };
    const Case cases[] = {
        {OutputRole::Main, "hall", "phones", "hall"},         // the general player
        {OutputRole::Prelisten, "hall", "phones", "phones"},  // the row editor's preview
        {OutputRole::Prelisten, "hall", "", "hall"},          // no headphones chosen
        {OutputRole::Main, "", "phones", "desk"},             // the system default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heardOn + " for " + (c.role == OutputRole::Main ? "main" : "prelisten"));
        OutputRoute::instance().choose(c.main);
        OutputRoute::of(OutputRole::Prelisten).choose(c.prelisten);
        QWidget parent;
        parent.resize(400, 300);
        parent.show();
        MediaPlayerHost host;
        host.setOutput(c.role);
        ASSERT_NE(host.create(&parent, 0, 0, 400, 300), nullptr);
        host.autoStart(false);
        std::map<std::string, std::unique_ptr<SinkRecorder>> sinks;
        for (const char* sink : {"desk", "hall", "phones"}) {
            sinks[sink] = std::make_unique<SinkRecorder>(sink);
        }
        QTest::qWait(200);
        host.url(wav);
        host.play();
        // Until the song has ended (the pipeline may take its time to start), then a
        // while for the sound server to hand the monitors what the sinks played.
        QElapsedTimer playing;
        playing.start();
        while (host.playState() == MediaPlayerHost::PlayState::Playing &&
               playing.elapsed() < 8000) {
            QTest::qWait(50);
        }
        host.close();
        QTest::qWait(1000);
        for (auto& [name, recorder] : sinks) {
            recorder->stop();
            const double seconds = Heard(recorder->left()).toneSeconds(400, 480);
            // Where the song went is the point; how much of it reaches the monitor in time
            // varies with the machine's load (Qt Multimedia's own pipeline).
            if (name == c.heardOn) {
                EXPECT_GT(seconds, 0.05) << name;
            } else {
                EXPECT_EQ(seconds, 0.0) << name;
            }
        }
    }
    OutputRoute::instance().choose({});
    OutputRoute::of(OutputRole::Prelisten).choose({});
}

}  // namespace
}  // namespace ovax::general
