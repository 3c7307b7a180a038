#!/usr/bin/env bash
# Runs a long, quiet command and says every minute that it is still at work;
# ends with the command's status.
#
#   heartbeat.sh LABEL COMMAND [ARGUMENT ...]
set -uo pipefail
label=$1
shift
started=$(date +%s)
"$@" &
command_pid=$!
(
    minutes=0
    while kill -0 "$command_pid" 2>/dev/null; do
        sleep 1
        now=$(date +%s)
        if [ $(((now - started) / 60)) -gt $minutes ] && kill -0 "$command_pid" 2>/dev/null; then
            minutes=$(((now - started) / 60))
            echo "   $label: $minutes min so far"
        fi
    done
) &
ticker_pid=$!
wait "$command_pid"
status=$?
wait "$ticker_pid"
echo "   $label: done in $(($(date +%s) - started)) s"
exit $status
