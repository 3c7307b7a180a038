#include "uci/go_command.h"

// The limits, the time plan and the search join here.
void handle_go(const char*) {}
