// The go command: its limits, the time plan and the search.
#pragma once

// The whole command line, starting with "go".
void handle_go(const char* line);
