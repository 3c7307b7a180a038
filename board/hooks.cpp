#include "board/hooks.h"

static void no_poll(int) {}

InputPoll input_poll = no_poll;
PrefetchTargets prefetch_targets;
