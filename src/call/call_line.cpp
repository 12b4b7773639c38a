#include "call/call_line.h"

namespace vellox::call {

namespace {

void openRecord(std::ofstream& out, const std::optional<std::filesystem::path>& path,
                const std::string& what) {
    if (!path) return;
    out.open(*path, std::ios::binary | std::ios::trunc);
    if (!out) throw LineError(path->string() + ": cannot write the " + what);
}

// Each piece goes out as it comes, so the record is whole up to the moment
// even while the call goes on (or when the program is killed).
void record(std::ofstream& out, std::span<const std::uint8_t> bytes) {
    if (!out.is_open() || bytes.empty()) return;
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
}

}  // namespace

CallLine::CallLine(std::unique_ptr<Line> line, const CallRecords& records)
    : line_(std::move(line)) {
    openRecord(capture_, records.capture, "capture");
    openRecord(sent_, records.sent, "record of the bytes sent");
}

std::size_t CallLine::receive(std::span<std::uint8_t> into) {
    if (failure_) throw LineError(*failure_);
    const std::size_t count = line_->receive(into);
    record(capture_, into.first(count));
    return count;
}

void CallLine::send(std::span<const std::uint8_t> bytes) {
    if (failure_ || held_) return;
    record(sent_, bytes);
    try {
        line_->send(bytes);
    } catch (const LineError& error) {
        failure_ = error.what();
    }
}

void CallLine::flush() {
    if (failure_) return;
    try {
        line_->flush();
    } catch (const LineError& error) {
        failure_ = error.what();
    }
}

}  // namespace vellox::call
