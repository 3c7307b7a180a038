#include "board/hooks.h"

static void no_poll(int) {}

constinit thread_local InputPoll input_poll = no_poll;
constinit thread_local uint64_t input_poll_mask = INPUT_POLL_MASK;
constinit thread_local PrefetchTargets prefetch_targets;
