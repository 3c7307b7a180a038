#!/usr/bin/env node
// Engine-against-engine match at a fast clock, refereed by chess.js.
//
// Half the games pit quendrel64 against quendrel32 (colours alternating), a
// quarter each build against itself (two processes). Prints one line per
// game and a summary; exits 1 on any failure: an illegal move, "bestmove
// NULL" with legal moves on the board, an engine that dies, or one that says
// nothing within its clock plus a second (and, with --fail-on-time-loss, on a
// loss on time).
import { appendFileSync, existsSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { UciEngine, EngineFault } from './uci_engine.mjs';
import { Game, RefereeFault, parseTimeControl } from './game.mjs';
import { seededRandom } from './seeded_random.mjs';

const USAGE = `usage: node match.mjs [options]
  --games N            games to play (20)
  --tc CONTROL         BASE+INC in seconds (2+0.05), or MOVES/BASE[+INC] for a
                       control that repeats every MOVES moves (40/2)
  --margin MS          a move may overrun its clock by this much (0: none)
  --build DIR          where quendrel64 and quendrel32 stand (the repository's build/)
  --seed N             seed of the ponder choices (1)
  --max-plies N        a game still running after N plies is drawn (300)
  --ponder-rate R      share of moves pondered on, in games with Ponder on (0.25)
  --hash MB            Hash option of both engines (32)
  --pgn FILE           write the games
  --log FILE           write all UCI traffic, with times in ms
  --fail-on-time-loss  a loss on time counts as a failure`;

const here = dirname(fileURLToPath(import.meta.url));

// Short fixed lines, so that the games differ; each is played with both colours.
const OPENINGS = [
  ['e2e4', 'e7e5', 'g1f3', 'b8c6'],
  ['d2d4', 'd7d5', 'c2c4', 'e7e6'],
  ['e2e4', 'c7c5', 'g1f3', 'd7d6'],
  ['c2c4', 'e7e5', 'b1c3'],
  ['d2d4', 'g8f6', 'c2c4', 'g7g6'],
  ['e2e4', 'e7e6', 'd2d4', 'd7d5'],
  ['g1f3', 'd7d5', 'g2g3'],
  ['e2e4', 'd7d5', 'e4d5', 'd8d5'],
  ['f2f4', 'e7e5'],
  ['e2e4', 'c7c6', 'd2d4', 'd7d5'],
];

function parseArgs(argv) {
  const opts = {
    games: 20,
    tc: '2+0.05',
    build: resolve(here, '../../build'),
    seed: 1,
    maxPlies: 300,
    ponderRate: 0.25,
    hash: 32,
    pgn: null,
    log: null,
    margin: 0,
    failOnTimeLoss: false,
  };
  const names = {
    '--games': ['games', Number],
    '--tc': ['tc', String],
    '--build': ['build', (v) => resolve(v)],
    '--seed': ['seed', Number],
    '--max-plies': ['maxPlies', Number],
    '--ponder-rate': ['ponderRate', Number],
    '--hash': ['hash', Number],
    '--pgn': ['pgn', (v) => resolve(v)],
    '--log': ['log', (v) => resolve(v)],
    '--margin': ['margin', Number],
  };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--help' || argv[i] === '-h') {
      console.log(USAGE);
      process.exit(0);
    }
    if (argv[i] === '--fail-on-time-loss') {
      opts.failOnTimeLoss = true;
      continue;
    }
    const known = names[argv[i]];
    if (!known || i + 1 >= argv.length) {
      throw new Error(`unknown or incomplete option ${argv[i]}\n${USAGE}`);
    }
    opts[known[0]] = known[1](argv[++i]);
  }
  opts.clock = parseTimeControl(opts.tc);
  if (!(opts.margin >= 0)) throw new Error('--margin wants a number of ms, 0 or more');
  if (!(opts.games >= 1)) throw new Error('--games wants a positive number');
  return opts;
}

// The games in order: [first binary, second binary, game number in pairing].
function schedule(games) {
  const cross = Math.ceil(games / 2);
  const self64 = Math.ceil((games - cross) / 2);
  const self32 = games - cross - self64;
  return [
    { a: 'quendrel64', b: 'quendrel32', count: cross },
    { a: 'quendrel64', b: 'quendrel64', count: self64 },
    { a: 'quendrel32', b: 'quendrel32', count: self32 },
  ].filter((p) => p.count > 0);
}

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

class Match {
  constructor(opts) {
    this.opts = opts;
    this.random = seededRandom(opts.seed);
    this.stats = {
      ponders: 0,
      ponderhits: 0,
      ponderStops: 0,
      earlyPonderAnswers: 0,
      overruns: 0,
      timeLosses: 0,
    };
    this.failures = [];
    this.lines = [];
    this.reasons = new Map();
    this.number = 0;
    const ms = () => performance.now().toFixed(0).padStart(7);
    this.log = opts.log ? (text) => appendFileSync(opts.log, `${ms()} ${text}\n`) : null;
    if (opts.log) writeFileSync(opts.log, '');
    if (opts.pgn) writeFileSync(opts.pgn, '');
  }

  async startPair(pairing) {
    const path = (name) => resolve(this.opts.build, name);
    for (const name of new Set([pairing.a, pairing.b])) {
      if (!existsSync(path(name))) throw new Error(`no engine at ${path(name)}: run make first`);
    }
    const a = new UciEngine(path(pairing.a), `${pairing.a}#1`, this.log);
    const b = new UciEngine(path(pairing.b), `${pairing.b}#2`, this.log);
    a.start();
    b.start();
    const options = [['Hash', this.opts.hash]];
    await Promise.all([a.handshake(options, 5000), b.handshake(options, 5000)]);
    return [a, b];
  }

  async runPairing(pairing, pairingIndex) {
    const score = { a: 0, b: 0, draws: 0 };
    let engines = null;
    for (let j = 0; j < pairing.count; j++) {
      this.number += 1;
      const opening = OPENINGS[(Math.floor(j / 2) + 3 * pairingIndex) % OPENINGS.length];
      const swap = j % 2 === 1;
      const ponderOn = Math.floor((this.number - 1) / 2) % 2 === 1; // Ponder on: games 3, 4, 7, 8 ...
      let line;
      try {
        engines ??= await this.startPair(pairing);
        const [white, black] = swap ? [engines[1], engines[0]] : engines;
        for (const e of engines) e.send(`setoption name Ponder value ${ponderOn}`);
        const game = new Game({
          white,
          black,
          opening,
          tc: this.opts.clock,
          margin: this.opts.margin,
          maxPlies: this.opts.maxPlies,
          ponderRate: this.opts.ponderRate,
          ponderOn,
          random: this.random,
          stats: this.stats,
        });
        const end = await game.play();
        this.count(end.reason.startsWith('time') ? 'time' : end.reason);
        const first = end.result === '1-0' ? 'white' : end.result === '0-1' ? 'black' : null;
        if (!first) score.draws += 1;
        else if ((first === 'white') !== swap) score.a += 1;
        else score.b += 1;
        line =
          `${end.result.padEnd(7)} ${end.reason}, ${end.plies} plies` +
          ` (lowest clock ${(end.minClock / 1000).toFixed(2)} s)`;
        if (this.opts.pgn) appendFileSync(this.opts.pgn, `${end.pgn}\n\n`);
      } catch (err) {
        if (!(err instanceof EngineFault || err instanceof RefereeFault)) throw err;
        this.count('failure');
        this.failures.push({ number: this.number, err, engines });
        line = `*       failure: ${err.message}`;
        for (const e of engines ?? []) e.kill();
        engines = null; // fresh processes for the next game
      }
      const names = swap ? [pairing.b, pairing.a] : [pairing.a, pairing.b];
      const head = `game ${String(this.number).padStart(2)}  ${names[0]} - ${names[1]}`;
      console.log(`${head}  [${opening.join(' ')}${ponderOn ? ', ponder' : ''}]  ${line}`);
    }
    for (const e of engines ?? []) await e.quit();
    const [a, b] = pairing.a === pairing.b ? ['#1', '#2'] : [pairing.a, pairing.b];
    this.lines.push(
      `${pairing.a} - ${pairing.b}: ${plural(pairing.count, 'game')},` +
        ` ${a} won ${score.a}, ${b} won ${score.b}, ${score.draws} drawn`,
    );
  }

  count(reason) {
    this.reasons.set(reason, (this.reasons.get(reason) ?? 0) + 1);
  }

  async run() {
    const began = performance.now();
    const { games, tc, margin } = this.opts;
    const allowed = margin > 0 ? `${margin} ms margin` : 'no time margin';
    console.log(`selfplay: ${plural(games, 'game')} at ${tc}, ${allowed}, chess.js referee`);
    const pairings = schedule(games);
    for (let i = 0; i < pairings.length; i++) await this.runPairing(pairings[i], i);
    const seconds = ((performance.now() - began) / 1000).toFixed(1);
    console.log('--');
    for (const l of this.lines) console.log(l);
    const reasons = [...this.reasons].map(([r, n]) => `${r} ${n}`).join(', ');
    console.log(`endings: ${reasons}`);
    const s = this.stats;
    console.log(
      `ponder: ${s.ponders} ponder searches, ${s.ponderhits} ponderhits` +
        ` (${s.earlyPonderAnswers} answered before the ponderhit), ${s.ponderStops} stops`,
    );
    console.log(`time losses: ${s.timeLosses} (moves past the clock: ${s.overruns})`);
    for (const f of this.failures) {
      console.log(`failure in game ${f.number}: ${f.err.message}`);
      const engine = f.err.engine;
      if (engine) {
        if (engine.stderr) console.log(`  stderr: ${engine.stderr.trim()}`);
        for (const t of engine.traffic.slice(-12)) console.log(`  ${t.slice(0, 300)}`);
      }
    }
    const timeFails = this.opts.failOnTimeLoss ? s.timeLosses : 0;
    const bad = this.failures.length + timeFails;
    console.log(`time: ${seconds} s`);
    console.log(`${games - bad} passed, ${bad} failed`);
    return bad === 0 ? 0 : 1;
  }
}

try {
  process.exitCode = await new Match(parseArgs(process.argv.slice(2))).run();
} catch (err) {
  console.error(`selfplay: ${err.message}`);
  process.exitCode = 2;
}
