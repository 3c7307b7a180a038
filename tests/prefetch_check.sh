#!/usr/bin/env bash
# Make starts loading the table entries of the position it creates. Those
# prefetches change no result, so no search test can see them go missing; a
# compiler that decides they do nothing drops them silently. This looks for
# them in the machine code of every make of the program.
set -euo pipefail
objdump=$1
program=$2
code=$("$objdump" -d -C --no-show-raw-insn "$program")
for function in 'void make<(Colour)0>(unsigned short)' 'void make<(Colour)1>(unsigned short)' \
    'make_null_move()'; do
    count=$(printf '%s\n' "$code" | awk -v name="<$function>:" '
        /^[0-9a-f]+ <.*>:$/ { inside = (index($0, name) > 0) }
        inside && /prefetch/ { ++n }
        END { print n + 0 }')
    if [ "$count" -eq 0 ]; then
        echo "$program: no prefetch in $function" >&2
        exit 1
    fi
    echo "$function: $count prefetches"
done
