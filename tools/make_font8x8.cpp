// Placeholder: replaced by the real generator.
#include <cstdio>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    FILE* f = std::fopen(argv[2], "w");
    if (!f) return 1;
    std::fputs("#include <array>\n#include <cstdint>\nnamespace vellox::bgi { extern const std::array<std::uint8_t, 2048> kFont8x8; const std::array<std::uint8_t, 2048> kFont8x8{}; }\n", f);
    std::fclose(f);
    return 0;
}
