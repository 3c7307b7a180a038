// Reading standard input line by line and dispatching each line.
#pragma once

// Reads and dispatches lines until quit or the end of input; never returns.
[[noreturn]] void command_loop();

// Reads one line (blocking) and dispatches it. Also called by the search's
// input poll. The end of input ends the process as quit does, but a running
// search with a limit first runs to it and answers (one without ends as at
// stop).
void read_command();

// The end of input was read during the search: no more lines will come.
bool input_ended();

// One line without its line end. During a search only ponderhit, quit,
// stop, isready and ucinewgame are acted on; everything else is dropped.
void dispatch_command(const char* line);
