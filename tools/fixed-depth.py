#!/usr/bin/env python3
"""Fixed-depth searches of six ordinary middlegames in one engine process.

    tools/fixed-depth.py ENGINE DEPTH

Drives ENGINE over UCI as a GUI would: a new game, the position, isready,
then go depth DEPTH, waiting for bestmove before the next position. Prints
each position's last depth line and best move, then the node total. Timing
the whole command (two builds in turn, several runs) compares their speed on
what a game asks of them; the node totals must agree between builds.
"""
import subprocess
import sys

POSITIONS = [
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN5/PPP2PPP/R2QR1K1 w - - 0 12",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "r4rk1/pp1qbppp/2np1n2/2p1p3/4P3/2PP1NP1/PP3PBP/R1BQ1RK1 w - - 0 11",
]


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.exit(__doc__.strip().splitlines()[2].strip())
    engine, depth = sys.argv[1], sys.argv[2]
    try:
        proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    except OSError as error:
        sys.exit(f"cannot start {engine}: {error}")

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def read_until(prefix):
        lines = []
        while True:
            line = proc.stdout.readline()
            if not line:
                sys.exit(f"{engine} ended before answering {prefix}")
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    send("uci")
    read_until("uciok")
    total = 0
    for fen in POSITIONS:
        send("ucinewgame")
        send("position fen " + fen)
        send("isready")
        read_until("readyok")
        send("go depth " + depth)
        lines = read_until("bestmove")
        last = [l for l in lines if " nodes " in l][-1].split()
        total += int(last[last.index("nodes") + 1])
        print(" ".join(last[: last.index("pv")] if "pv" in last else last), "|", lines[-1])
    send("quit")
    proc.wait()
    print(f"nodes {total}")


if __name__ == "__main__":
    main()
