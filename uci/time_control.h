// The clock check and input poll of a running search.
#pragma once

// a: 0 from the node-interval poll, the finished depth in plies between iterations.
void check_time(int a);

// Abandons the running search (back to the driver); nothing outside a search.
void stop_search();
