// Placeholder: replaced by the real generator.
#include <cstdio>
#include <string>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const char* names[] = {"TRIP", "LITT", "SANS", "GOTH", "SCRI", "SIMP", "TSCR", "LCOM", "EURO", "BOLD"};
    for (const char* n : names) {
        std::string p = std::string(argv[2]) + "/" + n + ".CHR";
        FILE* f = std::fopen(p.c_str(), "wb");
        if (f) std::fclose(f);
    }
    return 0;
}
