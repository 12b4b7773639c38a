#include "platform/zmodem_receiver.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vellox::zmodem {

namespace {

constexpr std::uint8_t kPad = '*';
constexpr std::uint8_t kDle = 0x18;  // the escape; also CAN, five of which abort a session
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;
constexpr std::uint8_t kBin16 = 'A';
constexpr std::uint8_t kHex = 'B';
constexpr std::uint8_t kBin32 = 'C';
// What follows the escape: the four ends of a data subpacket, and the two
// bytes whose flipped forms would not look escaped.
constexpr std::uint8_t kCrcE = 'h';  // end of frame, no answer wanted
constexpr std::uint8_t kCrcG = 'i';  // more data follows, no answer wanted
constexpr std::uint8_t kCrcQ = 'j';  // more data follows, ZACK wanted
constexpr std::uint8_t kCrcW = 'k';  // end of frame, ZACK wanted
constexpr std::uint8_t kRub0 = 'l';  // 0x7f
constexpr std::uint8_t kRub1 = 'm';  // 0xff

enum Frame : std::uint8_t {
    kRqInit = 0,
    kRInit = 1,
    kSInit = 2,
    kAck = 3,
    kFile = 4,
    kSkip = 5,
    kNak = 6,
    kAbort = 7,
    kFin = 8,
    kRPos = 9,
    kData = 10,
    kEof = 11,
    kFErr = 12,
    kChallenge = 14,
    kCan = 16,
    kFreeCount = 17,
    kCommand = 18,
};

// What the receiver can do, advertised in ZRINIT's flag byte: send and
// receive at once, take data while writing it, and check CRC-32.
constexpr std::uint8_t kCanFullDuplex = 0x01;
constexpr std::uint8_t kCanOverlapIo = 0x02;
constexpr std::uint8_t kCanCrc32 = 0x20;

// The abort sequence: more CANs than the five a sender looks for, then as
// many backspaces to wipe them off a terminal that shows them.
constexpr int kAbortCans = 8;

constexpr auto kCrc16Table = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

constexpr auto kCrc32Table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        table[i] = crc;
    }
    return table;
}();

std::uint32_t littleEndian(const std::uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

int hexValue(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

bool isFlowControl(std::uint8_t byte) {
    const std::uint8_t plain = byte & 0x7f;
    return plain == kXon || plain == kXoff;
}

// The size a ZFILE subpacket announces: the decimal number after the name's
// NUL; 0 when there is none. Larger numbers than any size bound saturate.
std::uint64_t announcedSize(std::span<const std::uint8_t> info) {
    std::uint64_t size = 0;
    for (const std::uint8_t byte : info) {
        if (byte < '0' || byte > '9') break;
        size = std::min<std::uint64_t>(size * 10 + (byte - '0'), std::uint64_t{1} << 40);
    }
    return size;
}

}  // namespace

std::uint16_t crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc) {
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>((crc << 8) ^ kCrc16Table[(crc >> 8) ^ byte]);
    }
    return crc;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const std::uint8_t byte : bytes)
        crc = (crc >> 8) ^ kCrc32Table[(crc ^ byte) & 0xff];
    return ~crc;
}

Receiver::Receiver(std::uint64_t sizeLimit)
    // Positions are 32 bits on the line, so no file can go past 4 GiB.
    : sizeLimit_(std::min<std::uint64_t>(sizeLimit, std::numeric_limits<std::uint32_t>::max())) {
    payload_.reserve(kMaxSubpacket);
}

void Receiver::receive(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes)
        take(byte);
}

std::vector<std::uint8_t> Receiver::takeOutgoing() {
    return std::exchange(outgoing_, {});
}
std::vector<ReceivedFile> Receiver::takeFinished() {
    return std::exchange(finished_, {});
}
std::vector<std::uint8_t> Receiver::takeLeftover() {
    return std::exchange(leftover_, {});
}

std::optional<ReceiverProgress> Receiver::progress() const {
    if (!inFile_) return std::nullopt;
    return ReceiverProgress{file_.name, file_.bytes.size(), announced_};
}

void Receiver::timedOut() {
    if (phase_ == Phase::Ended) return;
    if (phase_ != Phase::Session) {
        phase_ = Phase::Ended;
        return;
    }
    if (++timeouts_ > kMaxTimeouts) {
        abort("the sender stopped answering");
        return;
    }
    // The sender may have missed what we said last: say it again.
    if (inFile_) {
        sendPosition();
    } else {
        sendReady();
    }
}

void Receiver::cancel() {
    if (ended()) return;
    if (phase_ == Phase::ClosingOO) {
        // Nothing is left to stop: the session closed properly.
        phase_ = Phase::Ended;
        return;
    }
    abort("the transfer was cancelled");
}

void Receiver::take(std::uint8_t byte) {
    switch (phase_) {
        case Phase::Ended:
            leftover_.push_back(byte);
            return;
        case Phase::Draining:
            // The rest of the sender's abort sequence.
            if (byte == kDle || byte == kBackspace) return;
            phase_ = Phase::Ended;
            leftover_.push_back(byte);
            return;
        case Phase::ClosingOO:
            closingByte(byte);
            return;
        case Phase::Session:
            break;
    }
    cancels_ = byte == kDle ? cancels_ + 1 : 0;
    if (cancels_ >= 5) {
        // Two escapes never follow each other in a frame: this is the
        // sender's abort sequence.
        finish(false, "the sender cancelled the transfer");
        phase_ = Phase::Draining;
        return;
    }
    scan(byte);
}

// After our ZFIN the sender says "OO" and the session is over; the line
// ends of its own ZFIN header may come first.
void Receiver::closingByte(std::uint8_t byte) {
    const std::uint8_t plain = byte & 0x7f;
    if (closingOs_ == 0 && (plain == '\r' || plain == '\n' || plain == kXon)) return;
    if (byte == 'O' && ++closingOs_ < 2) return;
    phase_ = Phase::Ended;
    if (byte != 'O') leftover_.push_back(byte);
}

void Receiver::scan(std::uint8_t byte) {
    // A hex header's line end, before the subpacket that may follow it.
    if (lineEnd_ != LineEnd::None) {
        const std::uint8_t plain = byte & 0x7f;
        const bool skip =
            plain == (lineEnd_ == LineEnd::Cr ? std::uint8_t{'\r'} : std::uint8_t{'\n'});
        lineEnd_ = skip && lineEnd_ == LineEnd::Cr ? LineEnd::Lf : LineEnd::None;
        if (skip) return;
    }
    switch (scan_) {
        case Scan::Hunt:
            if (byte == kPad) scan_ = Scan::Pad;
            return;
        case Scan::Pad:
            if (byte == kDle)
                scan_ = Scan::PadDle;
            else if (byte != kPad)
                scan_ = Scan::Hunt;
            return;
        case Scan::PadDle:
            startHeader(byte);
            return;
        case Scan::HexHeader:
            hexHeaderByte(byte);
            return;
        case Scan::BinHeader:
            binHeaderByte(byte);
            return;
        case Scan::Subpacket:
            subpacketByte(byte);
            return;
        case Scan::SubpacketCrc:
            subpacketCrcByte(byte);
            return;
    }
}

void Receiver::startHeader(std::uint8_t byte) {
    headerLength_ = 0;
    escaped_ = false;
    hexHigh_ = true;
    wide_ = byte == kBin32;
    // The frame type, four data bytes and the check.
    headerWanted_ = wide_ ? 9 : 7;
    if (byte == kHex) {
        scan_ = Scan::HexHeader;
    } else if (byte == kBin16 || byte == kBin32) {
        scan_ = Scan::BinHeader;
    } else {
        scan_ = byte == kPad ? Scan::Pad : Scan::Hunt;
    }
}

Receiver::Decoded Receiver::unescape(std::uint8_t byte, std::uint8_t& out) {
    // Flow control the line may have slipped in belongs to the line.
    if (isFlowControl(byte)) return Decoded::Nothing;
    if (!escaped_) {
        if (byte == kDle) {
            escaped_ = true;
            return Decoded::Nothing;
        }
        out = byte;
        return Decoded::Byte;
    }
    // A second escape: noise, or the start of an abort the counter sees.
    if (byte == kDle) return Decoded::Nothing;
    escaped_ = false;
    out = byte;
    if (byte >= kCrcE && byte <= kCrcW) return Decoded::FrameEnd;
    if (byte == kRub0) {
        out = 0x7f;
    } else if (byte == kRub1) {
        out = 0xff;
    } else if ((byte & 0x60) == 0x40) {
        out = byte ^ 0x40;
    } else {
        return Decoded::Bad;
    }
    return Decoded::Byte;
}

void Receiver::hexHeaderByte(std::uint8_t byte) {
    const int value = hexValue(byte);
    if (value < 0) {
        scan_ = Scan::Hunt;
        garbled();
        return;
    }
    if (hexHigh_) {
        header_[headerLength_] = static_cast<std::uint8_t>(value << 4);
    } else {
        header_[headerLength_++] |= static_cast<std::uint8_t>(value);
    }
    hexHigh_ = !hexHigh_;
    if (headerLength_ == headerWanted_) headerDone();
}

void Receiver::binHeaderByte(std::uint8_t byte) {
    std::uint8_t out = 0;
    switch (unescape(byte, out)) {
        case Decoded::Nothing:
            return;
        case Decoded::Byte:
            header_[headerLength_++] = out;
            if (headerLength_ == headerWanted_) headerDone();
            return;
        case Decoded::FrameEnd:
        case Decoded::Bad:
            scan_ = Scan::Hunt;
            garbled();
            return;
    }
}

void Receiver::headerDone() {
    const bool hex = scan_ == Scan::HexHeader;
    scan_ = Scan::Hunt;
    const std::span<const std::uint8_t> frame(header_.data(), 5);
    const bool good = wide_ ? crc32(frame) == littleEndian(&header_[5])
                            : crc16(frame) == ((header_[5] << 8) | header_[6]);
    if (!good) {
        garbled();
        return;
    }
    if (hex) lineEnd_ = LineEnd::Cr;
    onHeader(header_[0], littleEndian(&header_[1]));
}

void Receiver::startSubpacket(Carrier carrier) {
    carrier_ = carrier;
    payload_.clear();
    escaped_ = false;
    scan_ = Scan::Subpacket;
}

void Receiver::subpacketByte(std::uint8_t byte) {
    std::uint8_t out = 0;
    switch (unescape(byte, out)) {
        case Decoded::Nothing:
            return;
        case Decoded::Byte:
            if (payload_.size() == kMaxSubpacket) break;
            payload_.push_back(out);
            return;
        case Decoded::FrameEnd:
            frameEnd_ = out;
            crcLength_ = 0;
            scan_ = Scan::SubpacketCrc;
            return;
        case Decoded::Bad:
            break;
    }
    scan_ = Scan::Hunt;
    garbled();
}

void Receiver::subpacketCrcByte(std::uint8_t byte) {
    std::uint8_t out = 0;
    switch (unescape(byte, out)) {
        case Decoded::Nothing:
            return;
        case Decoded::Byte:
            crc_[crcLength_++] = out;
            if (crcLength_ == (wide_ ? 4u : 2u)) subpacketDone();
            return;
        case Decoded::FrameEnd:
        case Decoded::Bad:
            scan_ = Scan::Hunt;
            garbled();
            return;
    }
}

void Receiver::subpacketDone() {
    scan_ = Scan::Hunt;
    const std::span<const std::uint8_t> end(&frameEnd_, 1);
    const bool good = wide_ ? crc32(end, crc32(payload_)) == littleEndian(crc_.data())
                            : crc16(end, crc16(payload_)) == ((crc_[0] << 8) | crc_[1]);
    if (!good) {
        garbled();
        return;
    }
    switch (carrier_) {
        case Carrier::FileInfo:
            onFileInfo();
            break;
        case Carrier::SessionInit:
            // Its escape wishes and attention string are for senders' sake:
            // our headers are hex, and we never interrupt the sender.
            sendHeader(kAck, 0);
            break;
        case Carrier::Data:
            onData();
            break;
        case Carrier::None:
            break;
    }
}

void Receiver::onHeader(std::uint8_t type, std::uint32_t value) {
    timeouts_ = 0;
    switch (type) {
        case kRqInit:
            // The sender started over: what it sent of a file is lost.
            if (inFile_) {
                note(file_.name + " was cut short: the sender started over");
                inFile_ = false;
                file_ = {};
            }
            sendReady();
            return;
        case kSInit:
            startSubpacket(Carrier::SessionInit);
            return;
        case kFile:
            startSubpacket(Carrier::FileInfo);
            return;
        case kData:
            onDataHeader(value);
            return;
        case kEof:
            onEndOfFile(value);
            return;
        case kFin:
            sendHeader(kFin, 0);
            finish(!inFile_,
                   inFile_ ? file_.name + " was cut short: the sender closed the session" : "");
            phase_ = Phase::ClosingOO;
            return;
        case kFreeCount:
            sendHeader(kAck, static_cast<std::uint32_t>(sizeLimit_ - used_));
            return;
        case kChallenge:
            sendHeader(kAck, value);
            return;
        case kCommand:
            abort("the sender asked to run a command, which is refused");
            return;
        case kAbort:
        case kFErr:
        case kCan:
            finish(false, "the sender cancelled the transfer");
            return;
        default:
            // Frames a sender receives: not ours to answer.
            return;
    }
}

void Receiver::onFileInfo() {
    const auto nul = std::find(payload_.begin(), payload_.end(), std::uint8_t{0});
    std::string name(payload_.begin(), nul);
    const auto rest = static_cast<std::size_t>(nul - payload_.begin()) + 1;
    const std::uint64_t size =
        rest > payload_.size() ? 0 : announcedSize(std::span(payload_).subspan(rest));
    resyncing_ = false;
    errors_ = 0;
    if (name.empty()) {
        skip("a file without a name was skipped");
        return;
    }
    const std::uint64_t left = sizeLimit_ - used_;
    if (size > left) {
        skip(name + " was skipped: " + std::to_string(size) + " bytes, more than the " +
             std::to_string(left) + " left of the size bound");
        return;
    }
    inFile_ = true;
    file_ = ReceivedFile{std::move(name), {}};
    announced_ = size;
    sendPosition();
}

void Receiver::onDataHeader(std::uint32_t position) {
    // Data for a file we skipped or never heard of is the sender's stale
    // stream: it goes by unread.
    if (!inFile_) return;
    if (position != file_.bytes.size()) {
        // Data from elsewhere in the file: ask for ours, once; a stale frame
        // still on its way after that asks for nothing more.
        if (!resyncing_) resync();
        return;
    }
    resyncing_ = false;
    startSubpacket(Carrier::Data);
}

void Receiver::onData() {
    if (file_.bytes.size() + payload_.size() > sizeLimit_ - used_) {
        skip(file_.name + " was skipped: its data runs past the size bound");
        return;
    }
    file_.bytes.insert(file_.bytes.end(), payload_.begin(), payload_.end());
    errors_ = 0;
    timeouts_ = 0;
    if (frameEnd_ == kCrcQ || frameEnd_ == kCrcW) sendHeader(kAck, position());
    if (frameEnd_ == kCrcG || frameEnd_ == kCrcQ) startSubpacket(Carrier::Data);
}

void Receiver::onEndOfFile(std::uint32_t position) {
    if (!inFile_) {
        sendReady();
        return;
    }
    // An end for data we have not got (we asked for it again): the sender
    // goes back for it.
    if (position != file_.bytes.size()) return;
    used_ += file_.bytes.size();
    finished_.push_back(std::move(file_));
    file_ = {};
    inFile_ = false;
    resyncing_ = false;
    sendReady();
}

void Receiver::garbled() {
    // While we wait for the sender to come back to our position, the rest of
    // its stream is expected noise.
    if (resyncing_) return;
    if (++errors_ > kMaxErrors) {
        abort("too many garbled frames");
        return;
    }
    if (inFile_) {
        resync();
    } else {
        // A header or file information garbled: ask for it again.
        sendHeader(kNak, 0);
    }
}

void Receiver::resync() {
    resyncing_ = true;
    sendPosition();
}

std::uint32_t Receiver::position() const {
    return static_cast<std::uint32_t>(file_.bytes.size());
}

void Receiver::sendPosition() {
    sendHeader(kRPos, position());
}

void Receiver::sendReady() {
    // A buffer size of 0: the sender may stream a whole file without a pause.
    sendHeader(kRInit, std::uint32_t{kCanFullDuplex | kCanOverlapIo | kCanCrc32} << 24);
}

// Our headers are all hex: the sender reads them whatever it asked to be
// escaped, and they cost nothing at the rate we send them.
void Receiver::sendHeader(std::uint8_t type, std::uint32_t value) {
    const std::array<std::uint8_t, 5> frame{
        type, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    const std::uint16_t crc = crc16(frame);
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto hex = [this](std::uint8_t byte) {
        outgoing_.push_back(kDigits[byte >> 4]);
        outgoing_.push_back(kDigits[byte & 0x0f]);
    };
    outgoing_.insert(outgoing_.end(), {kPad, kPad, kDle, kHex});
    for (const std::uint8_t byte : frame)
        hex(byte);
    hex(static_cast<std::uint8_t>(crc >> 8));
    hex(static_cast<std::uint8_t>(crc));
    outgoing_.insert(outgoing_.end(), {'\r', '\n' | 0x80});
    // An XON undoes a stop the sender's line may be in; the two headers that
    // end an exchange go without one.
    if (type != kFin && type != kAck) outgoing_.push_back(kXon);
}

void Receiver::skip(const std::string& reason) {
    note(reason);
    inFile_ = false;
    file_ = {};
    // The sender's stream of the file may still be on its way.
    resyncing_ = true;
    sendHeader(kSkip, 0);
}

void Receiver::finish(bool ok, const std::string& message) {
    phase_ = Phase::Ended;
    ok_ = ok;
    if (!message.empty()) note(message);
    inFile_ = false;
    file_ = {};
}

void Receiver::abort(const std::string& message) {
    outgoing_.insert(outgoing_.end(), kAbortCans, kDle);
    outgoing_.insert(outgoing_.end(), kAbortCans, kBackspace);
    finish(false, message);
}

void Receiver::note(const std::string& text) {
    if (!message_.empty()) message_ += "; ";
    message_ += text;
}

}  // namespace vellox::zmodem
