// The byte clock: a scene's bytes arriving over a line at a baud rate, the
// scene's sounds adding their time, and nested scenes read at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/byte_source.h"
#include "support/test_session.h"

namespace vellox {
namespace {

// The host's clock at every byte that arrives.
class ByteClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t_.host().onTimeline([this](const bgi::Graphics&, const TimelineEvent& event) {
            if (event.kind == TimelineEvent::Kind::ByteArrives)
                arrivals_.push_back(event.sceneMicros);
        });
    }
    void runAt(int baud, std::string_view scene) {
        t_.session().source.clock.baud = baud;
        t_.run(scene);
    }
    int arrivedBy(std::int64_t micros) const {
        int count = 0;
        for (std::int64_t at : arrivals_)
            count += at <= micros;
        return count;
    }

    test::TestSession t_;
    std::vector<std::int64_t> arrivals_;
};

TEST_F(ByteClockTest, ReleasesATenthOfTheBaudRateInBytesASecond) {
    struct Case {
        int baud;
        int bytesInTheFirstSecond;
    };
    for (const Case c : {Case{300, 30}, Case{2400, 240}, Case{14400, 1440}, Case{115200, 11520}}) {
        arrivals_.clear();
        const std::string scene(static_cast<std::size_t>(c.bytesInTheFirstSecond * 3 + 7), 'x');
        const std::int64_t before = t_.host().sceneMicros();
        runAt(c.baud, scene);
        for (std::int64_t& at : arrivals_)
            at -= before;
        EXPECT_EQ(arrivedBy(1'000'000), c.bytesInTheFirstSecond) << c.baud;
        EXPECT_EQ(arrivedBy(2'000'000), 2 * c.bytesInTheFirstSecond) << c.baud;
        // Every byte of the file comes over the line, the last one too.
        ASSERT_EQ(arrivals_.size(), scene.size()) << c.baud;
        EXPECT_EQ(arrivals_.back(), lineMicrosFor(scene.size(), c.baud)) << c.baud;
    }
}

TEST_F(ByteClockTest, WithoutARateNothingComesOverTheLine) {
    runAt(0, "some text\r\n");
    EXPECT_TRUE(arrivals_.empty());
    EXPECT_EQ(t_.host().sceneMicros(), 0);
}

TEST_F(ByteClockTest, TheScenesSoundsAddTheirTimeToTheLines) {
    struct Case {
        const char* variable;
        std::int64_t soundMicros;
    };
    const Case cases[] = {{"BEEP", 150'000}, {"MUSIC", 360'000}, {"ALARM", 1'875'000}};
    for (const Case& c : cases) {
        arrivals_.clear();
        const std::int64_t before = t_.host().sceneMicros();
        const std::string scene =
            std::string("text\r\n!|1\x1b$") + c.variable + "$\r\nmore text\r\n";
        runAt(2400, scene);
        EXPECT_EQ(t_.host().sceneMicros() - before,
                  lineMicrosFor(scene.size(), 2400) + c.soundMicros)
            << c.variable;
        // The bytes after the sound arrive that much later.
        EXPECT_EQ(arrivals_.back() - before, t_.host().sceneMicros() - before) << c.variable;
    }
}

TEST_F(ByteClockTest, ANestedSceneIsReadAtOnceAndTheOuterByteItResumesAtCountsOnce) {
    t_.writeFile("SUB.RIP", std::string(500, 'y') + "\r\n");
    const std::string outer = "ab\r\n!|1R00000000SUB.RIP\r\ncd\r\n";
    runAt(300, outer);
    EXPECT_EQ(arrivals_.size(), outer.size());
    EXPECT_EQ(t_.host().sceneMicros(), lineMicrosFor(outer.size(), 300));
}

}  // namespace
}  // namespace vellox
