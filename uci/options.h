// The engine's options and the machine facts the front end reads.
#pragma once

enum PonderhitPolicy { NO_POLICY = 0, NEVER = 1, SOMETIMES = 2, ALWAYS = 3 };

extern bool ponder_enabled;
extern int ponderhit_policy;
extern int cpu_count;
