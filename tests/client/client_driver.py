#!/usr/bin/env python3
"""Plays games through one engine process the way a client library drives it.

    tests/client/client_driver.py --engine ENGINE --tool TOOL [--plies N] [--seed N]

The client sends uci and its options, then for each move the game's position
and a go with one limit at a time, never isready before the first go: depth 1
to 9, nodes, movetime 50 to 100 ms, mate, a clock of 1 s + 0.01 s, a ponder
search on the predicted reply followed by ponderhit (or by stop and a search
of the move really played), and searches stopped at once. It ends with the
end of its input after a go, once for a search with a limit and once for one
without, where the engine must answer and exit.

Every answer must arrive, be legal (the tool's divide lists the legal moves)
and come after a full line with a score whose moves start with it, its
second move being the ponder move; without a legal move the answer is
bestmove NULL after a line with mate 0 or cp 0. The exit status is 1 when
any check failed.
"""
import argparse
import os
import random
import re
import select
import subprocess
import sys
import time

SCORE_LINE = re.compile(
    r"info (multipv (\d+) )?depth (\d+) seldepth \d+ score (cp|mate) (-?\d+) "
    r"(upperbound|lowerbound|) time \d+ nodes (\d+) nps \d+( pv ([a-h1-8nbrq ]+?))?( cpuload \d+)?$")

# Positions with a mate for the side to move, searched with go mate.
MATES = [
    ("fen r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 3),
    ("fen k7/8/1K6/8/8/8/8/7R w - - 0 1", 1),
    ("startpos moves f2f3 e7e5 g2g4", 1),
]

# Generous: a search that has not answered by then never will.
ANSWER_TIMEOUT = 60.0


class Failure(Exception):
    pass


class Engine:
    """The engine behind two pipes, read line by line with time-outs."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pending = b""
        self.ended = False
        self.sent = []

    def send(self, line):
        self.sent = (self.sent + [line])[-8:]
        try:
            self.proc.stdin.write(line.encode() + b"\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Failure(f"the engine stopped reading at {line!r}")

    def close_input(self):
        self.proc.stdin.close()

    def read_line(self, timeout):
        end = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = end - time.monotonic()
            if self.ended or left <= 0:
                return None
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if not ready:
                continue
            data = os.read(self.proc.stdout.fileno(), 65536)
            if not data:
                self.ended = True
            self.pending += data
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode(errors="replace")

    def read_until(self, prefix, timeout, required=True):
        """Lines up to and including the first that starts with prefix; at
        the time-out a failure, or the lines so far when none is required."""
        lines = []
        end = time.monotonic() + timeout
        while True:
            line = self.read_line(max(end - time.monotonic(), 0))
            if line is None:
                if not required:
                    return lines
                raise Failure(f"no {prefix.strip()} within {timeout:.0f} s; last lines "
                              f"{lines[-3:]}, last sent {self.sent}")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def lines_within(self, seconds):
        lines = []
        end = time.monotonic() + seconds
        while (line := self.read_line(max(end - time.monotonic(), 0))) is not None:
            lines.append(line)
        return lines

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Legality:
    """The legal moves of positions, from the tool's divide 1."""

    def __init__(self, tool):
        self.tool = tool
        self.known = {}

    def moves(self, position):
        if position not in self.known:
            out = subprocess.run([self.tool, "divide", "1"] + position.split(),
                                 capture_output=True, text=True, check=False).stdout
            self.known[position] = {line.split(":")[0] for line in out.splitlines() if ":" in line}
        return self.known[position]


def after(position, move):
    return position + (" " if " moves " in f" {position} " else " moves ") + move


def side_to_move(game):
    """0 for White, 1 for Black, in a game from the start position."""
    words = game.split()
    return (len(words) - 2) % 2 if "moves" in words else 0


# Plies after which a game is given up and a new one begins.
GAME_PLIES = 80


class Client:
    def __init__(self, args):
        self.engine_path = args.engine
        self.legal = Legality(args.tool)
        self.random = random.Random(args.seed)
        self.plies = args.plies
        self.failures = []
        self.searches = {}
        # The line that showed the last answer checked.
        self.shown = None

    def fail(self, what):
        self.failures.append(what)
        print("FAIL " + what, flush=True)

    def count(self, kind):
        self.searches[kind] = self.searches.get(kind, 0) + 1

    def check_answer(self, position, go, lines):
        """The answer and its ponder move, checked: (None, None) when the
        answer is no legal move."""
        words = lines[-1].split()
        what = f"{go!r} on {position!r}"
        self.shown = None
        if len(words) not in (2, 4) or (len(words) == 4 and words[2] != "ponder"):
            self.fail(f"{what}: a malformed answer {lines[-1]!r}")
            return None, None
        move, ponder = words[1], words[3] if len(words) == 4 else None
        legal = self.legal.moves(position)
        shown = None
        for line in reversed(lines[:-1]):
            m = SCORE_LINE.match(line)
            if m and m.group(2) in (None, "1"):
                shown = self.shown = m
                break
        if move == "NULL":
            if legal:
                self.fail(f"{what}: bestmove NULL with legal moves {sorted(legal)}")
            elif not shown or shown.group(3) != "0" or shown.group(8) or \
                    (shown.group(4), shown.group(5)) not in (("mate", "0"), ("cp", "0")):
                self.fail(f"{what}: no line with mate 0 or cp 0 before bestmove NULL")
            return "NULL", None
        if move not in legal:
            self.fail(f"{what}: bestmove {move} is not legal")
            return None, None
        if not shown:
            self.fail(f"{what}: no line with a score before bestmove {move}")
            return move, ponder
        pv = (shown.group(9) or "").split()
        if not pv or pv[0] != move:
            self.fail(f"{what}: bestmove {move} after the line {shown.group(0)!r}")
        elif len(pv) > 1 and ponder != pv[1]:
            self.fail(f"{what}: ponder {ponder} where the line continues {pv[1]}")
        if ponder not in (None, "NULL") and ponder not in self.legal.moves(after(position, move)):
            self.fail(f"{what}: ponder move {ponder} is no legal reply to {move}")
        return move, ponder

    def search(self, engine, position, go, stop_at_once=False, timeout=ANSWER_TIMEOUT):
        engine.send("position " + position)
        engine.send(go)
        if stop_at_once:
            engine.send("stop")
        return self.check_answer(position, go, engine.read_until("bestmove", timeout))

    # The kinds of go, one limit each.
    def next_go(self, ply, clock):
        kind = ply % 9
        if kind == 0:
            return "depth", f"go depth {1 + (ply // 9) % 9}"
        if kind == 1:
            return "nodes", f"go nodes {self.random.choice([1, 2, 100, 1000, 5000, 20000, 50000])}"
        if kind == 2:
            return "movetime", f"go movetime {self.random.randint(50, 100)}"
        if kind in (3, 4, 5):
            return "clock", f"go wtime {clock[0]} btime {clock[1]} winc 10 binc 10"
        if kind == 6:
            return "mate", f"go mate {self.random.randint(1, 3)}"
        if kind == 7:
            return "stopped at once", self.random.choice(
                ["go infinite", "go depth 30", "go nodes 100000000", "go movetime 5000", "go"])
        return "ponder", None

    def clock_move(self, engine, game, go, clock):
        side = side_to_move(game)
        start = time.monotonic()
        answer = self.search(engine, game, go, timeout=10.0)
        spent = int((time.monotonic() - start) * 1000)
        clock[side] = max(clock[side] - spent, 0) + 10
        # A clock run down starts again, as a new game's would.
        if clock[side] < 100:
            clock[side] = 1000
        return answer

    def mate_move(self, engine, game, go):
        # Without a mate on the board the search only ends when told: a
        # client with a time-out of its own stops it.
        engine.send("position " + game)
        engine.send(go)
        lines = engine.read_until("bestmove", 0.15, required=False)
        if not lines or not lines[-1].startswith("bestmove"):
            engine.send("stop")
            lines += engine.read_until("bestmove", ANSWER_TIMEOUT)
        return self.check_answer(game, go, lines)

    def ponder_turn(self, engine, game, predicted, clock, legal):
        """A ponder search on the predicted reply; the opponent plays it
        (ponderhit) or another move (stop, and that move is played).
        Returns the game after it and the next ponder move."""
        guess = after(game, predicted)
        engine.send("position " + guess)
        engine.send(f"go ponder wtime {clock[0]} btime {clock[1]} winc 10 binc 10")
        early = engine.lines_within(self.random.choice([0.0, 0.02, 0.1]))
        if any(line.startswith("bestmove") for line in early):
            self.fail(f"a ponder search on {guess!r} answered before ponderhit or stop")
            return guess, None
        others = sorted(legal - {predicted})
        if others and self.random.random() < 0.4:
            engine.send("stop")
            self.check_answer(guess, "go ponder, stop",
                              early + engine.read_until("bestmove", ANSWER_TIMEOUT))
            self.count("ponder, stop")
            return after(game, self.random.choice(others)), None
        engine.send("ponderhit")
        move, ponder = self.check_answer(
            guess, "go ponder, ponderhit", early + engine.read_until("bestmove", ANSWER_TIMEOUT))
        self.count("ponder, ponderhit")
        if move in (None, "NULL"):
            return guess, None
        return after(guess, move), ponder

    def mates(self, engine):
        """go mate on known mates: the mating line comes without a stop."""
        for position, moves in MATES:
            go = f"go mate {moves}"
            engine.send("position " + position)
            engine.send(go)
            self.check_answer(position, go, engine.read_until("bestmove", ANSWER_TIMEOUT))
            self.count("mate on the board")
            shown = self.shown
            if not shown or shown.group(4) != "mate" or not 0 < int(shown.group(5)) <= moves:
                self.fail(f"{go!r} on {position!r}: no mate in {moves} shown")

    def play(self, engine):
        game, ponder, clock, games = "startpos", None, [1000, 1000], 1
        for ply in range(self.plies):
            if ply % 60 == 30:
                self.mates(engine)
            legal = self.legal.moves(game) if game else set()
            if game is None or not legal or len(game.split()) - 2 >= GAME_PLIES:
                if game and not legal:
                    self.search(engine, game, "go depth 3")
                    self.count("no move")
                # A new game, perhaps with other options.
                games += 1
                engine.send("ucinewgame" if games % 2 else "setoption name Clear Hash")
                engine.send(f"setoption name MultiPV value {1 + games % 3 // 2}")
                game, ponder, clock = "startpos", None, [1000, 1000]
                continue
            kind, go = self.next_go(ply, clock)
            if kind == "ponder" and ponder not in (None, "NULL"):
                game, ponder = self.ponder_turn(engine, game, ponder, clock, legal)
                continue
            if kind == "ponder":
                kind, go = "depth", "go depth 4"
            self.count(kind)
            if kind == "clock":
                move, ponder = self.clock_move(engine, game, go, clock)
            elif kind == "mate":
                move, ponder = self.mate_move(engine, game, go)
            else:
                move, ponder = self.search(engine, game, go, stop_at_once=kind == "stopped at once")
            # After a wrong answer (already reported) a new game.
            game = None if move in (None, "NULL") else after(game, move)

    def play_games(self):
        engine = Engine(self.engine_path)
        try:
            engine.send("uci")
            engine.read_until("uciok", 10)
            for option in ("Hash value 32", "Ponder value true", "Move Overhead value 10"):
                engine.send("setoption name " + option)
            self.play(engine)
            # The end of input after a search with a limit: it runs to it,
            # answers, and the process ends.
            self.search_then_end(engine, "startpos moves e2e4", "go depth 6")
        finally:
            engine.kill()
        # And after one without a limit: it ends as at stop.
        engine = Engine(self.engine_path)
        try:
            engine.send("uci")
            engine.read_until("uciok", 10)
            self.search_then_end(engine, "startpos", "go infinite")
        finally:
            engine.kill()

    def search_then_end(self, engine, position, go):
        engine.send("position " + position)
        engine.send(go)
        engine.close_input()
        self.check_answer(position, go + ", end of input",
                          engine.read_until("bestmove", ANSWER_TIMEOUT))
        self.count("end of input")
        if engine.wait_exit(10) != 0:
            self.fail(f"{go!r}, end of input: the process did not exit with 0")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--plies", type=int, default=200, help="searches of the games (200)")
    parser.add_argument("--seed", type=int, default=20261226)
    args = parser.parse_args()
    client = Client(args)
    start = time.monotonic()
    try:
        client.play_games()
    except Failure as failure:
        client.fail(str(failure))
    except OSError as error:
        client.fail(f"cannot run the engine or the tool: {error}")
    searches = ", ".join(f"{kind} {n}" for kind, n in sorted(client.searches.items()))
    print(f"client driver: {searches}; {time.monotonic() - start:.1f} s; "
          f"{len(client.failures)} failure(s)")
    return 1 if client.failures else 0


if __name__ == "__main__":
    sys.exit(main())
