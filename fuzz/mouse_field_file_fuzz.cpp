// Restores a mouse-field save file of arbitrary bytes, then uses the table
// as the viewer would: every text is read, a field is added, the table is
// saved again. Nothing may reach outside the table or the pool.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "interact/mouse_commands.h"
#include "interact/mouse_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vellox;
    MouseFieldTable table;
    addMouseField(table, 0, 0, 10, 10, 0, 0, "before");
    restoreMouseFieldTable(table, std::span<const std::uint8_t>(data, size));
    std::size_t total = 0;
    for (std::size_t i = 0; i < table.fieldCount; ++i)
        total += hostTextOf(table, i).size();
    addMouseField(table, 1, 1, 2, 2, 0, 0, "^Mafter");
    const std::vector<std::uint8_t> saved = mouseFieldFileBytes(table);
    MouseFieldTable again;
    restoreMouseFieldTable(again, saved);
    if (again.fieldCount != table.fieldCount || total > kTextPoolSize) __builtin_trap();
    return 0;
}
