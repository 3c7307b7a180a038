// Line input and output over the platform's raw standard streams.
#include <string>

#include "platform/console_io.h"
#include "platform/platform.h"

namespace {

// Our own buffer over standard input, so that the readiness test also sees
// bytes that have been read from the stream but not yet handed out.
struct InputBuffer {
    char data[1 << 16];
    int start = 0;
    int end = 0;
    bool ended = false;

    bool empty() const { return start == end; }

    // Blocks until more bytes arrive or the input ends.
    bool fill() {
        if (ended) return false;
        if (start == end) start = end = 0;
        if (end == int(sizeof data)) return true;
        const int n = read_input(data + end, int(sizeof data) - end);
        if (n > 0) {
            end += n;
            return true;
        }
        ended = true;
        return false;
    }
};

InputBuffer input;

} // namespace

int read_line(char (&buffer)[LINE_BUFFER_SIZE]) {
    int length = 0;
    for (;;) {
        if (input.empty() && !input.fill()) {
            // The last line may lack its line feed; an empty end is the end of input.
            if (length == 0) return -1;
            break;
        }
        char c = input.data[input.start++];
        if (c == '\n') break;
        buffer[length++] = c;
        if (length == LINE_BUFFER_SIZE - 1) break;
    }
    // A line of a Windows controller ends in a carriage return and a line feed.
    if (length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    return length;
}

bool input_waiting() {
    if (!input.empty() || input.ended) return true;
    return input_pending();
}

void write_line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    write_output(line.data(), line.size());
}
