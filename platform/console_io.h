// The raw standard input and output of the operating system, beneath the
// line reader and writer of line_io.cpp. One implementation per platform.
#pragma once

#include <cstddef>

// Blocks until bytes arrive; returns how many were stored (at most capacity),
// or 0 when the input has ended or cannot be read.
int read_input(char* data, int capacity);
// True when a read would not block: bytes are waiting, the input has ended,
// or the question cannot be answered (the read then finds out).
bool input_pending();
// Writes all bytes, or as many as the output takes.
void write_output(const char* data, size_t size);
