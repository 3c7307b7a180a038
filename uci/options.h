// The engine's options, the uci and setoption commands that announce and set
// them, and the ponderhit command, whose effect the Move on Ponderhit option
// decides.
#pragma once

#include <string_view>

// Values of the Move on Ponderhit option; 0 until the first uci command.
enum PonderhitPolicy : int { PONDERHIT_UNSET = 0, NEVER = 1, SOMETIMES = 2, ALWAYS = 3 };

extern bool ponder_enabled;
extern int ponderhit_policy;
extern int cpu_count;
// Root moves with a line of their own (MultiPV).
extern int multipv;
// Castling is read and written as the king taking its own rook, and FEN
// castling fields as Chess960 ones (UCI_Chess960).
extern bool chess960;
inline constexpr int MULTIPV_MIN = 1, MULTIPV_MAX = 256;
// What the controller's side costs per move (Move Overhead), milliseconds.
inline constexpr int MOVE_OVERHEAD_MIN_MS = 0, MOVE_OVERHEAD_MAX_MS = 5000;

// Processors of the machine, read at start-up and again by every uci command.
void read_cpu_count();

// Identification and option lines; Ponder off and Move on Ponderhit back to Sometimes.
void handle_uci();
// The whole line: setoption name NAME value VALUE.
void handle_setoption(std::string_view line);
// The ponderhit command: pondering ends, and by the Move on Ponderhit policy
// the search stops at once (Always; Sometimes when the best move is clear)
// or its limits count from now (Never).
void apply_ponderhit_policy();
