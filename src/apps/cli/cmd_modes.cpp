/*
 * Prints two tables, the modes and then the submodes, by walking the shared mode tables from index
 * 0 up to their counts.
 */
#include <cstdio>

#include "apps/cli/commands.h"
#include "common/modes.h"

namespace mt::cli {

int RunModes() {
    std::printf("Modes:\n");
    std::printf("  %-3s %-10s %-8s %s\n", "no", "name", "menu", "modem");
    for (int m = 0; m < kModeCount; ++m) {
        const ModeInfo& i = ModeTable()[m];
        // A missing menu text is tested first, so AX.25 shows as greyed only if it has one.
        const char* menu = !i.menu_text ? "-" : (m == ModeAx25 ? "greyed" : "yes");
        std::printf("  %-3d %-10s %-8s %s\n", i.mode, i.name, menu, i.has_modem ? "yes" : "no");
    }
    std::printf("Submodes:\n");
    std::printf("  %-6s %-11s %-10s %s\n", "no", "name", "menu", "modes");
    for (int k = 0; k < kSubmodeCount; ++k) {
        const SubmodeInfo& s = SubmodeTable()[k];
        // A submode entry names one mode, so the other modes that share it are spelled out here.
        const char* modes = s.mode == ModeOlivia  ? "OLIVIA, CONTESTIA, RTTYM"
                            : s.mode == ModeThrob ? (s.number == SubThrob4 ? "THROB" : "THROB, THROBX")
                                                  : ModeName(s.mode);
        std::printf("  %-6d %-11s %-10s %s\n", s.number, s.name, s.in_menu ? "yes" : "no", modes);
    }
    return kExitOk;
}

}  // namespace mt::cli
