// Reading standard input line by line and dispatching each line.
#pragma once

// Reads and dispatches lines until quit or the end of input; never returns.
[[noreturn]] void command_loop();

// Reads one line (blocking) and dispatches it; the end of input ends the
// process as quit does. Also called by the search's input poll.
void read_command();

// One line without its line end. During a search only ponderhit, quit,
// stop, isready and ucinewgame are acted on; everything else is dropped.
void dispatch_command(const char* line);
