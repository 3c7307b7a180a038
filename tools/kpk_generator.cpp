// Solves king and pawn against king and prints eval/kpk_tables.cpp:
//     build/kpk_generator > eval/kpk_tables.cpp
#include <cstdio>

#include "tools/kpk_retrograde.h"

namespace {

uint8_t table[KPK_TABLE_SIZE];

void print_table(const char* name) {
    std::printf("const uint8_t %s[KPK_TABLE_SIZE] = {\n", name);
    for (int i = 0; i < KPK_TABLE_SIZE; i += 16) {
        std::printf("   ");
        for (int j = i; j < i + 16; ++j)
            std::printf(" %d,", table[j]);
        std::printf("\n");
    }
    std::printf("};\n");
}

} // namespace

int main() {
    static kpk::Solver solver;
    solver.solve();
    std::printf("// King and pawn against king, written by tools/kpk_generator.cpp from its\n"
                "// retrograde analysis; do not edit by hand.\n"
                "#include \"eval/kpk.h\"\n\n"
                "// clang-format off\n");
    solver.write_table(solver.attacker_to_move, table);
    print_table("kpk_attacker_to_move");
    std::printf("\n");
    solver.write_table(solver.defender_to_move, table);
    print_table("kpk_defender_to_move");
    std::printf("// clang-format on\n");
    return 0;
}
