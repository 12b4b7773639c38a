// The line a scene played at a baud rate comes over, as the desktop and the
// web host pace it: when the scene waits for a byte, the keys that let the
// rest of the file come at once or end the run, and the time the scene's own
// waits take.
#include "platform/line_pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/dos/dos_constants.h"
#include "platform/pc_keyboard.h"

namespace vellox {
namespace {

constexpr std::int64_t kStartUs = 5'000'000;

// A host whose clock runs only while it waits: a wait runs the clock to its
// deadline a millisecond at a time, delivering the keys typed meanwhile, and
// ends early once its condition holds.
class PacedHost {
  public:
    void typeAt(std::int64_t us, pc::KeyBytes key) { typed_[us].push_back(key); }

    LinePacing::Outcome sendByte(std::int64_t travelMicros) {
        return line.awaitByte(nowUs, travelMicros, keys,
                              [this](std::int64_t deadlineUs, const std::function<bool()>& done) {
                                  waits.push_back(deadlineUs - kStartUs);
                                  while (!done() && nowUs < deadlineUs) {
                                      nowUs = std::min(nowUs + 1'000, deadlineUs);
                                      deliverTyped();
                                  }
                              });
    }
    // Sends up to `count` bytes, as a host does until Esc ends its run;
    // tells whether Esc did.
    bool sendBytes(int count, std::int64_t travelMicros) {
        for (int i = 0; i < count; ++i) {
            if (sendByte(travelMicros) == LinePacing::Outcome::EscTyped) return true;
        }
        return false;
    }
    // Time passes without the line, as in a wait for the user.
    void pass(std::int64_t micros) {
        nowUs += micros;
        deliverTyped();
    }

    LinePacing line;
    KeyBuffer keys;
    std::int64_t nowUs = kStartUs;
    std::vector<std::int64_t> waits;  // each wait's deadline, from the start

  private:
    void deliverTyped() {
        while (!typed_.empty() && typed_.begin()->first <= nowUs - kStartUs) {
            for (const pc::KeyBytes& key : typed_.begin()->second)
                keys.push(key);
            typed_.erase(typed_.begin());
        }
    }

    std::map<std::int64_t, std::vector<pc::KeyBytes>> typed_;
};

std::vector<int> drain(KeyBuffer& keys) {
    std::vector<int> bytes;
    while (!keys.empty())
        bytes.push_back(keys.pop());
    return bytes;
}

// Bytes slower than the slack are each waited for; faster ones only once
// they have run that far ahead of the clock.
TEST(LinePacing, EachByteIsWaitedForOnceTheLineRunsAheadOfTheClock) {
    PacedHost slow;
    EXPECT_FALSE(slow.sendBytes(3, 10'000));
    EXPECT_EQ(slow.waits, (std::vector<std::int64_t>{10'000, 20'000, 30'000}));

    PacedHost fast;
    EXPECT_FALSE(fast.sendBytes(10, 500));
    EXPECT_EQ(fast.waits, (std::vector<std::int64_t>{2'500, 5'000}));
}

// The first Space or Enter, typed before or while a byte is waited for, is
// used up and lets the rest of the file come at once; Esc is taken and ends
// the run. The keys around them stay, and an extended key's scan code is no
// key of its own. The next file is paced again.
TEST(LinePacing, SpaceOrEnterBringsTheRestOfTheFileAtOnceAndEscEndsTheRun) {
    struct Case {
        const char* what;
        std::vector<pc::KeyBytes> typed;
        std::int64_t typedAtUs;
        std::vector<std::int64_t> waits;
        std::vector<int> keysLeft;
        bool escEnds = false;
    };
    const std::uint8_t kScanOfSpace = 57;
    const Case cases[] = {
        {"Space during the second wait",
         {pc::oneByte('a'), pc::oneByte(' ')},
         15'000,
         {10'000, 20'000},
         {'a'}},
        {"Enter typed ahead", {pc::oneByte(dos::kCarriageReturn), pc::oneByte(' ')}, 0, {}, {' '}},
        {"scan codes that read as Space and Enter",
         {pc::extended(' '), pc::extended(dos::kCarriageReturn), pc::extended(kScanOfSpace)},
         0,
         {10'000, 20'000, 30'000, 40'000},
         {0, ' ', 0, dos::kCarriageReturn, 0, kScanOfSpace}},
        {"Esc during the second wait",
         {pc::oneByte('a'), pc::oneByte(dos::kEscape)},
         15'000,
         {10'000, 20'000},
         {'a'},
         true},
        {"Esc after Space", {pc::oneByte(' '), pc::oneByte(dos::kEscape)}, 0, {}, {dos::kEscape}},
        {"Esc before Space", {pc::oneByte(dos::kEscape), pc::oneByte(' ')}, 0, {}, {' '}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PacedHost host;
        for (const pc::KeyBytes& key : c.typed)
            host.typeAt(c.typedAtUs, key);
        host.pass(0);
        EXPECT_EQ(host.sendBytes(4, 10'000), c.escEnds);
        EXPECT_EQ(host.waits, c.waits);
        EXPECT_EQ(drain(host.keys), c.keysLeft);

        host.line.newFile();
        host.waits.clear();
        const std::int64_t nextFileUs = host.nowUs - kStartUs;
        EXPECT_FALSE(host.sendBytes(1, 10'000));
        EXPECT_EQ(host.waits, (std::vector<std::int64_t>{nextFileUs + 10'000}))
            << "the next file waits for its first byte";
    }
}

// Time the scene spends waiting for the user or for its sounds moves the
// line on with it: the bytes after it keep their pace rather than catch up.
TEST(LinePacing, AWaitOfTheSceneHoldsTheLine) {
    PacedHost host;
    EXPECT_FALSE(host.sendBytes(1, 10'000));
    host.pass(1'000'000);
    host.line.hold(1'000'000);
    EXPECT_FALSE(host.sendBytes(1, 10'000));
    EXPECT_EQ(host.waits, (std::vector<std::int64_t>{10'000, 1'020'000}));
}

}  // namespace
}  // namespace vellox
