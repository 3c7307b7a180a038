// The clock check and input poll of a running search.
#pragma once

// a: 0 from the node-interval poll, the finished depth in plies between iterations.
void check_time(int a);
