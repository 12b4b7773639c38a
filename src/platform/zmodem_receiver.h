// The receiving side of a ZMODEM session, for a terminal that cannot run a
// receiver program of its own (the web page). It is a pure state machine:
// the caller feeds it the board's bytes, sends what it queues back to the
// board, and tells it when the line has been quiet too long; it reads no
// clock and does no I/O. Every buffer is bounded: a header is a few bytes, a
// data subpacket at most kMaxSubpacket bytes, and the files of one session
// together at most the size bound given to the constructor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellox::zmodem {

// The frame checks: CRC-16 with polynomial 0x1021 and initial value 0 (sent
// high byte first), and the CRC-32 of zip and Ethernet (sent low byte first).
// `crc` continues an earlier call.
std::uint16_t crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

struct ReceivedFile {
    std::string name;  // as the sender gave it; making it safe is the caller's job
    std::vector<std::uint8_t> bytes;
};

struct ReceiverProgress {
    std::string file;
    std::uint64_t bytes = 0;
    std::uint64_t size = 0;  // as the sender announced it; 0 when it gave none
};

class Receiver {
  public:
    // The longest data subpacket taken; the senders' largest is 8 KiB.
    static constexpr std::size_t kMaxSubpacket = 8192;
    // Quiet spells in a row (timedOut) after which the receiver gives up.
    static constexpr int kMaxTimeouts = 5;
    // Garbled frames in a row, with no good data between them, after which
    // the receiver gives up.
    static constexpr int kMaxErrors = 10;

    // `sizeLimit` bounds the bytes of all the files of the session together:
    // a file announced larger than what is left is skipped, and so is a file
    // whose data runs past it.
    explicit Receiver(std::uint64_t sizeLimit = std::uint64_t{1} << 30);

    // Bytes from the board, starting with the first '*' of the sender's
    // start header. Once the session has ended, bytes go to the leftover.
    void receive(std::span<const std::uint8_t> bytes);
    // What to send to the board now.
    std::vector<std::uint8_t> takeOutgoing();
    // Files received whole since the last call, each once.
    std::vector<ReceivedFile> takeFinished();
    // The file being received, if any.
    std::optional<ReceiverProgress> progress() const;
    // The line was quiet too long: resends the last header, or gives up
    // after kMaxTimeouts in a row. After the closing ZFIN it ends the session.
    void timedOut();
    // Queues the abort sequence and ends the session.
    void cancel();

    bool ended() const { return phase_ == Phase::Ended || phase_ == Phase::Draining; }
    // The sender closed the session properly (files skipped over the size
    // bound do not change this; message() names them).
    bool ok() const { return ok_; }
    // Why the session ended when not ok, and which files were skipped.
    const std::string& message() const { return message_; }
    // The board's bytes that came after the session, for the terminal.
    std::vector<std::uint8_t> takeLeftover();

  private:
    enum class Phase { Session, ClosingOO, Draining, Ended };
    // Where the reader is in the byte stream.
    enum class Scan { Hunt, Pad, PadDle, HexHeader, BinHeader, Subpacket, SubpacketCrc };
    enum class Decoded { Nothing, Byte, FrameEnd, Bad };
    enum class LineEnd { None, Cr, Lf };
    // What the data subpacket being read belongs to.
    enum class Carrier { None, FileInfo, SessionInit, Data };

    void take(std::uint8_t byte);
    void closingByte(std::uint8_t byte);
    void scan(std::uint8_t byte);
    void startHeader(std::uint8_t byte);
    Decoded unescape(std::uint8_t byte, std::uint8_t& out);
    void hexHeaderByte(std::uint8_t byte);
    void binHeaderByte(std::uint8_t byte);
    void headerDone();
    void startSubpacket(Carrier carrier);
    void subpacketByte(std::uint8_t byte);
    void subpacketCrcByte(std::uint8_t byte);
    void subpacketDone();

    void onHeader(std::uint8_t type, std::uint32_t value);
    void onFileInfo();
    void onDataHeader(std::uint32_t position);
    void onData();
    void onEndOfFile(std::uint32_t position);
    void garbled();
    void resync();

    std::uint32_t position() const;
    void sendPosition();
    void sendReady();
    void sendHeader(std::uint8_t type, std::uint32_t value);
    void skip(const std::string& reason);
    void finish(bool ok, const std::string& message);
    void abort(const std::string& message);
    void note(const std::string& text);

    std::uint64_t sizeLimit_;
    std::uint64_t used_ = 0;  // bytes of the files finished so far

    Phase phase_ = Phase::Session;
    bool ok_ = false;
    std::string message_;

    // The byte reader.
    Scan scan_ = Scan::Hunt;
    LineEnd lineEnd_ = LineEnd::None;
    bool escaped_ = false;
    int cancels_ = 0;    // CAN bytes in a row
    bool wide_ = false;  // CRC-32 on the current header and its subpackets
    bool hexHigh_ = true;
    std::array<std::uint8_t, 9> header_{};
    std::size_t headerLength_ = 0;
    std::size_t headerWanted_ = 0;
    std::vector<std::uint8_t> payload_;
    std::uint8_t frameEnd_ = 0;
    std::array<std::uint8_t, 4> crc_{};
    std::size_t crcLength_ = 0;
    Carrier carrier_ = Carrier::None;

    // The file being received.
    bool inFile_ = false;
    ReceivedFile file_;
    std::uint64_t announced_ = 0;

    // Waiting for the sender to come back to our position after a ZRPOS
    // or a ZSKIP: the rest of its stream is read past without complaint.
    bool resyncing_ = false;

    int timeouts_ = 0;
    int errors_ = 0;
    int closingOs_ = 0;
    std::vector<std::uint8_t> outgoing_;
    std::vector<ReceivedFile> finished_;
    std::vector<std::uint8_t> leftover_;
};

}  // namespace vellox::zmodem
