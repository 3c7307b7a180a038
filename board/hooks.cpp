#include "board/hooks.h"

static void no_poll(int) {}

InputPoll input_poll = no_poll;
uint64_t input_poll_mask = INPUT_POLL_MASK;
PrefetchTargets prefetch_targets;
