#include "convert/animate.h"

#include <charconv>
#include <cmath>

#include "platform/bgi/graphics.h"
#include "platform/image/indexed_picture.h"
#include "scene/byte_source.h"

namespace vellox::convert {

namespace {

constexpr int kFastestFps = 100;  // a GIF's delays count in hundredths of a second
constexpr double kLongestHoldSeconds = 3600;
constexpr double kLongestAnimationSeconds = 24 * 3600;
constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// The value of an option: after '=' in the same argument, or the next
// argument. Nothing when `args[i]` is not `name` at all.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i,
                                       std::string_view name, bool& missing) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return std::string();
        }
        return args[++i];
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

std::optional<int> wholeNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// Seconds, with decimals, as microseconds.
std::optional<std::int64_t> secondsAsMicros(std::string_view text, double lowest, double highest) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(value * kMicrosPerSecond));
}

std::array<std::uint8_t, kAnimationColours> egaPaletteOf(const bgi::Graphics& screen) {
    std::array<std::uint8_t, kAnimationColours> palette{};
    const bgi::Palette colours = screen.getpalette();
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(colours.colours[i] & 63);
    return palette;
}

std::string secondsText(std::int64_t micros) {
    const std::int64_t tenths = (micros + kMicrosPerSecond / 20) / (kMicrosPerSecond / 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) {
        text += '.';
        text += static_cast<char>('0' + tenths % 10);
    }
    text += " s";
    return text;
}

}  // namespace

AnimateOption parseAnimateOption(const std::vector<std::string>& args, std::size_t& i,
                                 AnimateOptions& options, std::string& error) {
    bool missing = false;
    auto wrong = [&error](std::string message) {
        error = std::move(message);
        return AnimateOption::Wrong;
    };
    for (std::string_view name : {"--animate", "--baud", "--fps", "--hold", "--max-seconds"}) {
        const std::optional<std::string> value = optionValue(args, i, name, missing);
        if (!value) continue;
        if (missing) return wrong("option " + std::string(name) + " needs an argument");
        options.given.emplace_back(name);
        if (name == "--animate") {
            if (value->empty()) return wrong("option --animate needs a file name");
            options.output = *value;
        } else if (name == "--baud") {
            const std::optional<int> rate = wholeNumber(*value, kBaudMin, kBaudMax);
            if (!rate) return wrong("--baud needs a rate from 300 to 115200, not " + *value);
            options.baud = *rate;
        } else if (name == "--fps") {
            const std::optional<int> fps = wholeNumber(*value, 1, kFastestFps);
            if (!fps) return wrong("--fps needs a whole number from 1 to 100, not " + *value);
            options.framesPerSecond = *fps;
        } else if (name == "--hold") {
            const auto hold = secondsAsMicros(*value, 0, kLongestHoldSeconds);
            if (!hold) return wrong("--hold needs seconds from 0 to 3600, not " + *value);
            options.holdMicros = *hold;
        } else {
            const auto longest = secondsAsMicros(*value, 0.01, kLongestAnimationSeconds);
            if (!longest)
                return wrong("--max-seconds needs seconds from 0.01 to 86400, not " + *value);
            options.maxMicros = *longest;
        }
        return AnimateOption::Taken;
    }
    return AnimateOption::NotOurs;
}

std::string checkAnimateOptions(const AnimateOptions& options) {
    if (!options.output) {
        if (!options.given.empty()) return "option " + options.given.front() + " needs --animate";
        return {};
    }
    if (!isAnimationName(*options.output))
        return "the animation's name must end in .gif (GIF) or .png (animated PNG): " +
               options.output->string();
    return {};
}

std::string animateOptionsUsage() {
    return "Animations of the scenes as they arrived over a modem line:\n"
           "  --animate OUT      write an animation of the files shown: OUT.gif an animated\n"
           "                     GIF, OUT.png an animated PNG (a viewer that does not know\n"
           "                     animated PNGs shows its last frame); the still pictures are\n"
           "                     then written only with -o\n"
           "  --baud RATE        the bytes arrive at RATE baud, ten bits a byte (300 to\n"
           "                     115200); without it they arrive at once and only the\n"
           "                     scenes' own sounds take time\n"
           "  --fps N            frames a second, 1 to 100 (default 10); each shows the\n"
           "                     screen after the bytes that had arrived by then\n"
           "  --hold SECONDS     how long each wait for the user (a pause, the end of a\n"
           "                     file) is shown, the last frame included (default 3)\n"
           "  --max-seconds N    end a longer animation at N seconds, with a message; the\n"
           "                     file is still written (default 600)\n"
           "Frames are 640x350 unless --scale or --aspect say otherwise. The last frame\n"
           "equals the still picture of the last file.\n";
}

Animation::Animation(const AnimateOptions& options, std::filesystem::path target,
                     std::string messagePrefix)
    : options_(options), target_(std::move(target)), messagePrefix_(std::move(messagePrefix)) {}

bool Animation::open(std::ostream& err) {
    err_ = &err;
    std::unique_ptr<FrameEncoder> encoder = openFrameEncoder(target_);
    if (!encoder) {
        err << messagePrefix_ << target_.string() << ": cannot write the animation\n";
        return false;
    }
    writer_ = std::make_unique<AnimationWriter>(std::move(encoder));
    return true;
}

void Animation::attach(HeadlessHost& host) {
    host.onTimeline([this](const bgi::Graphics& screen, const TimelineEvent& event) {
        timeReached(screen, event);
    });
}

void Animation::timeReached(const bgi::Graphics& screen, const TimelineEvent& event) {
    hostMicros_ = event.sceneMicros;
    if (event.kind == TimelineEvent::Kind::WaitStarts) {
        waitReached(screen);
        return;
    }
    if (event.kind == TimelineEvent::Kind::ByteArrives) ++bytesOfFile_;
    stillSinceLastTime_ = false;
    showUntil(screen, now());
}

// The waits of the file loop that follow a still picture are the moment
// that picture showed already.
void Animation::waitReached(const bgi::Graphics& screen) {
    if (!stillSinceLastTime_) holdAt(screen);
}

void Animation::stillTaken(const bgi::Graphics& screen, std::string_view scenePath) {
    holdAt(screen);
    stillSinceLastTime_ = true;
    if (endedAtByte_) reportEnd(scenePath);
    bytesOfFile_ = 0;
}

// The screen has been as it is since the last moment: every frame time
// before `micros` shows it, and they merge into one frame.
void Animation::showUntil(const bgi::Graphics& screen, std::int64_t micros) {
    if (ended_) return;
    const bool tooLong = micros > options_.maxMicros;
    const std::int64_t until = tooLong ? options_.maxMicros : micros;
    if (sampleMicros(nextSample_) < until) {
        addPicture(screen, sampleMicros(nextSample_));
        nextSample_ = firstSampleFrom(until);
    }
    if (tooLong) end(screen);
}

void Animation::holdAt(const bgi::Graphics& screen) {
    showUntil(screen, now());
    if (ended_) return;
    addPicture(screen, now());
    heldMicros_ += options_.holdMicros;
    nextSample_ = firstSampleFrom(now());
}

// Frames are the screen's own 640x350 pixels, or the picture --aspect and
// --scale make of them, as the still pictures are made.
void Animation::addPicture(const bgi::Graphics& screen, std::int64_t micros) {
    if (options_.scale <= 1 && !options_.aspect) {
        writer_->addPicture(screen.pixels(), egaPaletteOf(screen), micros);
        return;
    }
    IndexedPicture picture = pictureOf(screen);
    if (options_.aspect) picture = withDisplayAspect(picture);
    if (options_.scale > 1) picture = scaledBy(picture, options_.scale);
    writer_->addPicture(picture.pixels, egaPaletteOf(screen), micros, picture.width);
}

std::int64_t Animation::sampleMicros(std::int64_t index) const {
    return index * kMicrosPerSecond / options_.framesPerSecond;
}

std::int64_t Animation::firstSampleFrom(std::int64_t micros) const {
    const std::int64_t fps = options_.framesPerSecond;
    return (micros * fps + kMicrosPerSecond - 1) / kMicrosPerSecond;
}

void Animation::end(const bgi::Graphics& screen) {
    addPicture(screen, options_.maxMicros);
    ended_ = true;
    endedAtByte_ = bytesOfFile_;
}

void Animation::reportEnd(std::string_view scenePath) {
    *err_ << messagePrefix_;
    if (!scenePath.empty()) *err_ << scenePath << ": ";
    *err_ << "the animation ends at " << secondsText(options_.maxMicros)
          << " (--max-seconds), at byte " << *endedAtByte_
          << " of the file; the rest is not animated\n";
    endedAtByte_.reset();
}

bool Animation::finish(std::ostream& err) {
    if (endedAtByte_) reportEnd({});
    if (writer_->empty()) {
        err << messagePrefix_ << target_.string() << ": no scene was shown to animate\n";
        return false;
    }
    const std::int64_t endMicros = ended_ ? options_.maxMicros + options_.holdMicros : now();
    if (!writer_->finish(endMicros)) {
        err << messagePrefix_ << target_.string() << ": cannot write the animation\n";
        return false;
    }
    return true;
}

}  // namespace vellox::convert
