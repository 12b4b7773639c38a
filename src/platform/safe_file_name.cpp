/*
 * Cuts a sent name down to its last path component and refuses an unfit one outright instead of
 * repairing it.
 */
#include "platform/safe_file_name.h"

#include <array>

#include "platform/dos/dos_names.h"

namespace vellox {
namespace {

bool isDosDevice(std::string_view name) {
    // Only the part before the first dot counts: "NUL.tar.gz" gives "nul" and matches,
    // "console.txt" gives "console" and does not.
    const std::string base = dos::lowerAscii(name.substr(0, name.find('.')));
    static constexpr std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
    for (const std::string_view device : kDevices)
        if (base == device) return true;
    // The size test runs first and keeps base[3] in range.
    return base.size() == 4 && (base.rfind("com", 0) == 0 || base.rfind("lpt", 0) == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::optional<std::string> safeFileName(std::string_view sent) {
    sent = dos::withoutDrive(sent);
    const std::size_t slash = sent.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? sent : sent.substr(slash + 1);
    if (last.empty() || last[0] == '.' || isDosDevice(last)) return std::nullopt;
    return std::string(last);
}

}  // namespace vellox
