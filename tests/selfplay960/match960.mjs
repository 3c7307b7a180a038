#!/usr/bin/env node
// Chess960 games at a fast clock, refereed by chessops (which knows Chess960
// castling and writes it as the king taking its rook, as UCI_Chess960 asks).
//
// Without --peer: quendrel64 against quendrel32 (colours alternating) and
// each build against itself. With --peer PROGRAM: the two builds in turn
// against that program, Chess960 on for it as well. A share of the games
// starts from a double Chess960 set-up (each side its own back rank).
// Prints one line per game and a summary; exits 1 on any failure: an
// illegal move, "bestmove NULL" with legal moves on the board, a diagnostic
// line, an engine that dies, or one that says nothing within its clock plus
// a second (and, with --fail-on-time-loss, a loss on time).
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { Chess } from 'chessops/chess';
import { makeFen, parseFen } from 'chessops/fen';
import { makeSquare, parseUci } from 'chessops/util';
import { seededRandom } from '../selfplay/seeded_random.mjs';
import { UciEngine, EngineFault } from '../selfplay/uci_engine.mjs';

const USAGE = `usage: node match960.mjs [options]
  --games N            games to play (100)
  --tc BASE+INC        clock in seconds (1+0.02)
  --build DIR          where quendrel64 and quendrel32 stand (the repository's build/)
  --peer PROGRAM       play the builds against this program
  --peer-option N=V    a setoption for the peer (repeatable), e.g. "Skill Level=3"
  --double-rate R      share of games from a double Chess960 set-up (0.3)
  --parallel N         games played at once (4)
  --seed N             seed of the start positions (1)
  --max-plies N        a game still running after N plies is drawn (300)
  --fail-on-time-loss  a loss on time counts as a failure`;

const here = dirname(fileURLToPath(import.meta.url));
const STARTUP_MS = 10000;
const ANSWER_GRACE_MS = 1000;

function parseArgs(argv) {
  const opts = {
    games: 100,
    tc: '1+0.02',
    build: resolve(here, '../../build'),
    peer: null,
    peerOptions: [],
    doubleRate: 0.3,
    parallel: 4,
    seed: 1,
    maxPlies: 300,
    failOnTimeLoss: false,
  };
  for (let i = 2; i < argv.length; ++i) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--games') opts.games = Number(next());
    else if (a === '--tc') opts.tc = next();
    else if (a === '--build') opts.build = resolve(next());
    else if (a === '--peer') opts.peer = next();
    else if (a === '--peer-option') opts.peerOptions.push(next().split('='));
    else if (a === '--double-rate') opts.doubleRate = Number(next());
    else if (a === '--parallel') opts.parallel = Number(next());
    else if (a === '--seed') opts.seed = Number(next());
    else if (a === '--max-plies') opts.maxPlies = Number(next());
    else if (a === '--fail-on-time-loss') opts.failOnTimeLoss = true;
    else if (a === '--help') {
      console.log(USAGE);
      process.exit(0);
    } else throw new Error(`unknown option ${a}\n${USAGE}`);
  }
  const [base, inc = '0'] = opts.tc.split('+');
  opts.baseMs = Math.round(Number(base) * 1000);
  opts.incMs = Math.round(Number(inc) * 1000);
  if (!(opts.games > 0) || !(opts.baseMs > 0) || !(opts.parallel > 0)) {
    throw new Error(`bad --games, --tc or --parallel\n${USAGE}`);
  }
  return opts;
}

// The back rank of Chess960 start position n (0..959), White's letters:
// bishops on opposite colours, the queen and knights on what is left, then
// rook, king, rook on the last three squares in that order.
function backRank(n) {
  const rank = Array(8).fill(null);
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
  rank[2 * (n % 4) + 1] = 'B';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'B';
  n = Math.floor(n / 4);
  rank[free()[n % 6]] = 'Q';
  n = Math.floor(n / 6);
  const knights = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]][n];
  const f = free();
  rank[f[knights[0]]] = 'N';
  rank[f[knights[1]]] = 'N';
  const [r1, k, r2] = free();
  rank[r1] = 'R';
  rank[k] = 'K';
  rank[r2] = 'R';
  return rank.join('');
}

// A start FEN with file-letter castling rights for both sides' rooks.
function startFen(white, black) {
  const rights = (rank, upper) => {
    const files = [...rank].map((p, i) => (p === 'R' ? 'abcdefgh'[i] : '')).join('');
    return upper ? files.toUpperCase() : files;
  };
  const castling = rights(white, true).split('').reverse().join('') +
    rights(black, false).split('').reverse().join('');
  return `${black.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w ${castling} - 0 1`;
}

class RuleFault extends Error {}

// Every legal move of the position in UCI text; castling as king takes rook.
function legalMoves(pos) {
  const moves = new Set();
  for (const [from, dests] of pos.allDests()) {
    for (const to of dests) {
      const text = makeSquare(from) + makeSquare(to);
      const piece = pos.board.get(from);
      const lastRank = Math.floor(to / 8) === (pos.turn === 'white' ? 7 : 0);
      if (piece.role === 'pawn' && lastRank) for (const p of 'qrbn') moves.add(text + p);
      else moves.add(text);
    }
  }
  return moves;
}

// Repetition key: the FEN without its two counters.
const positionKey = (pos) => makeFen(pos.toSetup()).split(' ').slice(0, 4).join(' ');

async function startEngine(path, label, options) {
  const engine = new UciEngine(path, label);
  engine.start();
  await engine.handshake([['UCI_Chess960', 'true'], ...options], STARTUP_MS);
  return engine;
}

async function playGame(opts, number, whitePath, blackPath, labels, fen) {
  const engines = [];
  try {
    for (const [path, label] of [[whitePath, labels[0]], [blackPath, labels[1]]]) {
      const options = path === opts.peer ? opts.peerOptions : [['Hash', '16']];
      engines.push(await startEngine(path, label, options));
    }
    const pos = Chess.fromSetup(parseFen(fen).unwrap()).unwrap();
    const clocks = [opts.baseMs, opts.baseMs];
    const moves = [];
    let castlings = 0;
    const seen = new Map([[positionKey(pos), 1]]);
    for (const e of engines) e.send('ucinewgame');
    for (;;) {
      const outcome = pos.outcome();
      if (outcome) return { result: outcome.winner ? (outcome.winner === 'white' ? '1-0' : '0-1') : '1/2-1/2', plies: moves.length, castlings };
      if (pos.isInsufficientMaterial() || pos.halfmoves >= 100 || moves.length >= opts.maxPlies) {
        return { result: '1/2-1/2', plies: moves.length, castlings };
      }
      const side = pos.turn === 'white' ? 0 : 1;
      const engine = engines[side];
      engine.send(`position fen ${fen}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
      const started = engine.send(
        `go wtime ${clocks[0]} btime ${clocks[1]} winc ${opts.incMs} binc ${opts.incMs}`,
      );
      const diagnostic = (l) => {
        if (l.startsWith('error')) throw new RuleFault(`${engine.label}: ${l}`);
      };
      const line = await engine.waitFor(
        (l) => l.startsWith('bestmove'),
        started + clocks[side] + ANSWER_GRACE_MS,
        'bestmove',
        diagnostic,
      );
      clocks[side] -= line.t - started;
      if (clocks[side] < 0) return { result: side ? '1-0' : '0-1', plies: moves.length, castlings, timeLoss: engine.label };
      clocks[side] += opts.incMs;
      const move = line.text.split(' ')[1];
      if (!legalMoves(pos).has(move)) {
        throw new RuleFault(`${engine.label}: illegal move ${move} after ${fen} moves ${moves.join(' ')}`);
      }
      const parsed = parseUci(move);
      const target = pos.board.get(parsed.to);
      if (target && target.color === pos.turn) ++castlings;
      pos.play(parsed);
      moves.push(move);
      const key = positionKey(pos);
      seen.set(key, (seen.get(key) ?? 0) + 1);
      if (seen.get(key) >= 3) return { result: '1/2-1/2', plies: moves.length, castlings };
    }
  } finally {
    await Promise.all(engines.map((e) => e.quit()));
  }
}

function pairing(opts, number) {
  const q64 = resolve(opts.build, 'quendrel64'), q32 = resolve(opts.build, 'quendrel32');
  if (opts.peer) {
    const ours = number % 4 < 2 ? [q64, 'quendrel64'] : [q32, 'quendrel32'];
    const peer = [opts.peer, 'peer'];
    return number % 2 === 0 ? [ours, peer] : [peer, ours];
  }
  const kinds = [[[q64, 'quendrel64'], [q32, 'quendrel32']], [[q32, 'quendrel32'], [q64, 'quendrel64']],
    [[q64, 'quendrel64-a'], [q64, 'quendrel64-b']], [[q32, 'quendrel32-a'], [q32, 'quendrel32-b']]];
  return kinds[number % 4];
}

async function main() {
  const opts = parseArgs(process.argv);
  const rand = seededRandom(opts.seed);
  const games = [];
  for (let n = 0; n < opts.games; ++n) {
    const white = backRank(Math.floor(rand() * 960));
    const black = rand() < opts.doubleRate ? backRank(Math.floor(rand() * 960)) : white;
    games.push({ n, fen: startFen(white, black), players: pairing(opts, n) });
  }
  let failures = 0, timeLosses = 0, passed = 0, castlings = 0;
  const score = {};
  let next = 0;
  const worker = async () => {
    while (next < games.length) {
      const g = games[next++];
      const [[wp, wl], [bp, bl]] = g.players;
      try {
        const r = await playGame(opts, g.n, wp, bp, [wl, bl], g.fen);
        ++passed;
        if (r.timeLoss) ++timeLosses;
        castlings += r.castlings;
        const points = r.result === '1-0' ? [1, 0] : r.result === '0-1' ? [0, 1] : [0.5, 0.5];
        const base = (l) => l.replace(/-[ab]$/, '');
        score[base(wl)] = (score[base(wl)] ?? 0) + points[0];
        score[base(bl)] = (score[base(bl)] ?? 0) + points[1];
        console.log(`game ${g.n + 1}: ${wl} - ${bl} ${r.result} in ${r.plies} plies, ${r.castlings} castling${r.timeLoss ? ` (${r.timeLoss} lost on time)` : ''}, ${g.fen}`);
      } catch (err) {
        if (!(err instanceof RuleFault || err instanceof EngineFault)) throw err;
        ++failures;
        console.log(`game ${g.n + 1}: FAIL ${err.message}, ${g.fen}`);
      }
    }
  };
  const started = performance.now();
  await Promise.all(Array.from({ length: opts.parallel }, worker));
  if (opts.failOnTimeLoss) failures += timeLosses, passed -= timeLosses;
  const points = Object.entries(score).map(([k, v]) => `${k} ${v}`).join(', ');
  console.log(`${games.length} games in ${Math.round((performance.now() - started) / 1000)} s; points: ${points}; castling moves ${castlings}; losses on time ${timeLosses}`);
  console.log(`chess960: ${passed} passed, ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((err) => {
  console.error(err.message);
  process.exit(2);
});
