#!/usr/bin/env node
// A match between two engine configurations to measure the Elo difference,
// refereed by chess.js as the self-play matches are. Every opening of
// openings.txt is played twice, each side once with White, and the pairs give
// the error bars (pentanomial: a pair scores 0, 1/2, 1, 3/2 or 2 for A).
// Several games may run at once, each slot with its own cores for A and B.
// Exits 1 on any fault (an illegal move, an engine that dies or falls
// silent); losses on time are results and are counted for each side.
import { appendFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { basename, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { Chess } from 'chess.js';
import { UciEngine, EngineFault } from './uci_engine.mjs';
import { Game, RefereeFault, parseTimeControl } from './game.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const RELEASE_ENGINE = resolve(here, '../../build-release/quendrel64');

const USAGE = `usage: node strength.mjs [options]
  --a PROGRAM, --b PROGRAM   the two engines (both build-release/quendrel64)
  --a-option "NAME=VALUE"    an option of A, sent before the first isready
  --b-option "NAME=VALUE"    the same for B; both may be given many times
  --games N                  games, an even number: each opening with both colours (200)
  --tc CONTROL               BASE+INC in seconds (10+0.1); a move past its clock loses
  --b-tc CONTROL             B's control, for a match at time odds (as --tc)
  --hash MB                  Hash of both engines (64)
  --a-cores LIST --b-cores LIST
                             run A and B under taskset -c LIST (as 0-3 or 0,2,4-5)
  --slot ACORES:BCORES       a slot for one game at a time, A on ACORES and B on
                             BCORES; give it once per game to run at once, as
                             --slot 0-3:4 --slot 5-8:9 (no two sets may share a core)
  --concurrency K            games at once (the number of slots, else 1)
  --openings FILE            one opening a line, moves in coordinate text (openings.txt)
  --pgn FILE                 write the games
  --log DIR                  write the UCI traffic of each slot to DIR/slot-N.log
Adjudication: a draw after 200 plies, or when both engines scored within
10 cp over their last 10 moves each, all after ply 80; a win when both scored
beyond 600 cp for the same side over their last 5 moves each.`;

const MAX_PLIES = 200;
const DRAW = { afterPly: 80, moves: 10, cp: 10 };
const RESIGN = { moves: 5, cp: 600 };
const REPORT_EVERY = 20;

// scores: per ply, the mover's score from White's view (null: none given).
// Each rule looks at the last moves of both engines, so at twice as many plies.
export function adjudicate(scores) {
  const plies = scores.length;
  const recent = (moves) => (plies >= 2 * moves ? scores.slice(-2 * moves) : []);
  const all = (list, test) => list.length > 0 && list.every((s) => s !== null && test(s));
  const quiet = recent(DRAW.moves);
  if (plies - quiet.length >= DRAW.afterPly && all(quiet, (s) => Math.abs(s) < DRAW.cp)) {
    return { result: '1/2-1/2', reason: 'adjudicated draw' };
  }
  const decided = recent(RESIGN.moves);
  if (all(decided, (s) => s > RESIGN.cp)) return { result: '1-0', reason: 'adjudicated win' };
  if (all(decided, (s) => s < -RESIGN.cp)) return { result: '0-1', reason: 'adjudicated win' };
  return null;
}

// The Elo difference of a mean score s (0..1): -400 log10(1/s - 1), written
// so that an even score is +0 and the ends are infinite.
export const eloOf = (s) => 400 * Math.log10(s / (1 - s));

// The Elo difference with a 95% interval from the pair scores of A (each of
// 0, 0.5, 1, 1.5, 2), by the normal approximation of the pentanomial.
export function eloEstimate(pairScores) {
  const n = pairScores.length;
  if (n === 0) return null;
  const perGame = pairScores.map((p) => p / 2);
  const mean = perGame.reduce((a, x) => a + x, 0) / n;
  const variance = Math.max(0, perGame.reduce((a, x) => a + x * x, 0) / n - mean * mean);
  const half = 1.96 * Math.sqrt(variance / n);
  const clamp = (s) => Math.min(1, Math.max(0, s));
  const [low, high] = [eloOf(clamp(mean - half)), eloOf(clamp(mean + half))];
  return { score: mean, elo: eloOf(mean), low, high };
}

const showElo = (x) => {
  if (!Number.isFinite(x)) return x > 0 ? '+inf' : '-inf';
  return `${x >= 0 ? '+' : ''}${x.toFixed(1)}`;
};

export function describeElo(estimate) {
  if (!estimate) return 'no complete pair yet';
  const { elo, low, high } = estimate;
  return `Elo ${showElo(elo)} [${showElo(low)}, ${showElo(high)}]`;
}

// A taskset core list: "0-3", "4", "0,2,4-5". Returns the cores it names.
export function parseCores(text) {
  if (!/^\d+(-\d+)?(,\d+(-\d+)?)*$/.test(text)) throw new Error(`bad core list "${text}"`);
  const cores = [];
  for (const part of text.split(',')) {
    const [from, to = from] = part.split('-').map(Number);
    if (to < from) throw new Error(`bad core range "${part}" in "${text}"`);
    for (let c = from; c <= to; c++) cores.push(c);
  }
  return cores;
}

// "ACORES:BCORES" -> { a, b }, the lists as taskset takes them.
export function parseSlot(text) {
  const halves = text.split(':');
  if (halves.length !== 2) throw new Error(`--slot wants ACORES:BCORES, got "${text}"`);
  const [a, b] = halves;
  parseCores(a);
  parseCores(b);
  return { a, b };
}

// No core may serve two engines at once.
export function checkDisjoint(slots) {
  const owner = new Map();
  slots.forEach((slot, i) => {
    for (const side of ['a', 'b']) {
      for (const core of slot[side] ? parseCores(slot[side]) : []) {
        const who = `slot ${i + 1} ${side.toUpperCase()}`;
        if (owner.has(core)) {
          throw new Error(`core ${core} is given to ${owner.get(core)} and ${who}`);
        }
        owner.set(core, who);
      }
    }
  });
}

// The openings file: a move sequence a line, "#" starts a comment. Each must
// be legal from the start position.
export function readOpenings(text) {
  const openings = [];
  text.split('\n').forEach((raw, i) => {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) return;
    const moves = line.split(/\s+/);
    const chess = new Chess();
    for (const lan of moves) {
      try {
        chess.move({ from: lan.slice(0, 2), to: lan.slice(2, 4), promotion: lan[4] });
      } catch {
        throw new Error(`openings line ${i + 1}: illegal move ${lan}`);
      }
    }
    openings.push(moves);
  });
  if (openings.length === 0) throw new Error('the openings file has no opening');
  return openings;
}

function parseOption(text) {
  const eq = text.indexOf('=');
  if (eq <= 0) throw new Error(`an option wants NAME=VALUE, got "${text}"`);
  return [text.slice(0, eq).trim(), text.slice(eq + 1).trim()];
}

// The clocks of a game, by colour: A's control for the side A plays.
export function controlsOf(opts, aWhite) {
  const [a, b] = [opts.clock, opts.bClock];
  return aWhite ? { w: a, b } : { w: b, b: a };
}

export function parseArgs(argv) {
  const opts = {
    a: RELEASE_ENGINE,
    b: RELEASE_ENGINE,
    aOptions: [],
    bOptions: [],
    games: 200,
    tc: '10+0.1',
    bTc: null,
    hash: 64,
    aCores: null,
    bCores: null,
    slots: [],
    concurrency: null,
    openings: resolve(here, 'openings.txt'),
    pgn: null,
    log: null,
  };
  const number = (name) => (v) => {
    if (!/^\d+$/.test(v) || Number(v) < 1) throw new Error(`${name} wants a positive whole number`);
    return Number(v);
  };
  const names = {
    '--a': ['a', resolve],
    '--b': ['b', resolve],
    '--a-option': ['aOptions', parseOption, true],
    '--b-option': ['bOptions', parseOption, true],
    '--games': ['games', number('--games')],
    '--tc': ['tc', String],
    '--b-tc': ['bTc', String],
    '--hash': ['hash', number('--hash')],
    '--a-cores': ['aCores', (v) => (parseCores(v), v)],
    '--b-cores': ['bCores', (v) => (parseCores(v), v)],
    '--slot': ['slots', parseSlot, true],
    '--concurrency': ['concurrency', number('--concurrency')],
    '--openings': ['openings', resolve],
    '--pgn': ['pgn', resolve],
    '--log': ['log', resolve],
  };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--help' || argv[i] === '-h') return { help: true };
    const known = names[argv[i]];
    if (!known || i + 1 >= argv.length) {
      throw new Error(`unknown or incomplete option ${argv[i]}\n${USAGE}`);
    }
    const [key, read, many] = known;
    const value = read(argv[++i]);
    if (many) opts[key].push(value);
    else opts[key] = value;
  }
  if (opts.games % 2 !== 0) throw new Error('--games wants an even number: each opening twice');
  opts.clock = parseTimeControl(opts.tc);
  opts.bClock = opts.bTc ? parseTimeControl(opts.bTc, '--b-tc') : opts.clock;
  if (opts.aCores || opts.bCores) {
    if (opts.slots.length > 0) throw new Error('give --a-cores/--b-cores or --slot, not both');
    opts.slots.push({ a: opts.aCores, b: opts.bCores });
  }
  checkDisjoint(opts.slots);
  opts.concurrency ??= Math.max(1, opts.slots.length);
  if (opts.slots.length > 0 && opts.concurrency > opts.slots.length) {
    const { concurrency, slots } = opts;
    throw new Error(`--concurrency ${concurrency} wants as many --slot sets, not ${slots.length}`);
  }
  return opts;
}

const side = (letter, program, options) =>
  `${letter} ${basename(program)}${options.map(([n, v]) => ` ${n}=${v}`).join('')}`;

class StrengthMatch {
  constructor(opts) {
    for (const program of new Set([opts.a, opts.b])) {
      if (!existsSync(program)) throw new Error(`no engine at ${program}: run make release first`);
    }
    this.opts = opts;
    this.openings = readOpenings(readFileSync(opts.openings, 'utf8'));
    this.labels = { a: side('A', opts.a, opts.aOptions), b: side('B', opts.b, opts.bOptions) };
    this.next = 0; // the next game to hand to a slot
    this.done = 0;
    this.pairs = new Map(); // pair number (the two games of an opening) -> A's scores
    this.tally = { win: 0, draw: 0, loss: 0 };
    this.timeLosses = { a: 0, b: 0 };
    this.faults = [];
    this.stats = { overruns: 0, timeLosses: 0 };
    if (opts.pgn) writeFileSync(opts.pgn, '');
    if (opts.log) mkdirSync(opts.log, { recursive: true });
  }

  slotLog(index) {
    if (!this.opts.log) return null;
    const file = resolve(this.opts.log, `slot-${index + 1}.log`);
    writeFileSync(file, '');
    const ms = () => performance.now().toFixed(0).padStart(8);
    return (text) => appendFileSync(file, `${ms()} ${text}\n`);
  }

  async startEngines(index, log) {
    const cores = this.opts.slots[index] ?? {};
    const pinned = (list) => (list ? ['taskset', '-c', list] : []);
    const hash = ['Hash', this.opts.hash];
    const a = new UciEngine(this.opts.a, this.labels.a, log, pinned(cores.a));
    const b = new UciEngine(this.opts.b, this.labels.b, log, pinned(cores.b));
    a.start();
    b.start();
    try {
      await Promise.all([
        a.handshake([hash, ...this.opts.aOptions], 10000),
        b.handshake([hash, ...this.opts.bOptions], 10000),
      ]);
    } catch (err) {
      a.kill();
      b.kill();
      throw err;
    }
    return { a, b };
  }

  // One slot plays games from the common list until it is empty.
  async runSlot(index) {
    const log = this.slotLog(index);
    let engines = null;
    while (this.next < this.opts.games) {
      const number = this.next++;
      log?.(`# game ${number + 1}`);
      try {
        engines ??= await this.startEngines(index, log);
        await this.playGame(number, engines);
      } catch (err) {
        if (!(err instanceof EngineFault || err instanceof RefereeFault)) throw err;
        this.fault(number, err);
        engines?.a.kill();
        engines?.b.kill();
        engines = null; // fresh processes for the next game
      }
    }
    if (engines) await Promise.all([engines.a.quit(), engines.b.quit()]);
  }

  async playGame(number, engines) {
    const opening = this.openings[Math.floor(number / 2) % this.openings.length];
    const aWhite = number % 2 === 0;
    const [white, black] = aWhite ? [engines.a, engines.b] : [engines.b, engines.a];
    const began = performance.now();
    const game = new Game({
      white,
      black,
      opening,
      tc: controlsOf(this.opts, aWhite),
      margin: 0,
      maxPlies: MAX_PLIES,
      ponderOn: false,
      stats: this.stats,
      adjudicate,
    });
    const end = await game.play();
    const seconds = (performance.now() - began) / 1000;
    const aScore = end.result === '1/2-1/2' ? 0.5 : (end.result === '1-0') === aWhite ? 1 : 0;
    if (end.reason.startsWith('time')) this.timeLosses[aScore === 0 ? 'a' : 'b'] += 1;
    this.tally[aScore === 1 ? 'win' : aScore === 0 ? 'loss' : 'draw'] += 1;
    const pair = Math.floor(number / 2);
    this.pairs.set(pair, [...(this.pairs.get(pair) ?? []), aScore]);
    if (this.opts.pgn) appendFileSync(this.opts.pgn, `${end.pgn}\n\n`);
    const colours = aWhite ? 'A-B' : 'B-A';
    this.report(
      `game ${String(number + 1).padStart(4)}  ${colours}  ${end.result.padEnd(7)}` +
        ` ${end.reason}, ${end.plies} plies, ${seconds.toFixed(1)} s`,
    );
  }

  fault(number, err) {
    this.faults.push({ number: number + 1, err });
    this.report(`game ${String(number + 1).padStart(4)}  fault: ${err.message}`);
  }

  // A line per game; every REPORT_EVERY games the standing so far.
  report(line) {
    console.log(line);
    this.done += 1;
    if (this.done % REPORT_EVERY === 0 && this.done < this.opts.games) {
      console.log(`-- after ${this.done} games: ${this.wdl()}, ${describeElo(this.estimate())}`);
    }
  }

  wdl() {
    const { win, draw, loss } = this.tally;
    return `A won ${win}, drew ${draw}, lost ${loss}`;
  }

  // A's score over each opening whose two games are both played.
  pairScores() {
    const full = [...this.pairs.values()].filter((p) => p.length === 2);
    return full.map(([x, y]) => x + y);
  }

  estimate() {
    return eloEstimate(this.pairScores());
  }

  async run() {
    const { games, tc, bTc, concurrency, slots } = this.opts;
    const began = performance.now();
    const openings = this.openings.length;
    const control = bTc && bTc !== tc ? `${tc} (A) and ${bTc} (B)` : tc;
    const spread = `${openings} openings, ${concurrency} at once`;
    console.log(`strength: ${games} games at ${control}, ${spread}`);
    for (const who of ['a', 'b']) {
      const cores = slots[0]?.[who] ? `, cores ${slots.map((s) => s[who]).join(' | ')}` : '';
      console.log(`  ${this.labels[who]}  (${this.opts[who]}${cores})`);
    }
    const workers = [];
    for (let i = 0; i < concurrency; i++) workers.push(this.runSlot(i));
    await Promise.all(workers);
    const { win, draw, loss } = this.tally;
    const played = win + draw + loss;
    const estimate = this.estimate();
    console.log('--');
    console.log(`${played} games: ${this.wdl()}`);
    if (played > 0) {
      const points = win + draw / 2;
      console.log(`score of A: ${points}/${played} (${((100 * points) / played).toFixed(1)}%)`);
    }
    const pairs = this.pairScores().length;
    console.log(`${describeElo(estimate)} for A, 95% interval from ${pairs} opening pairs`);
    console.log(`time losses: A ${this.timeLosses.a}, B ${this.timeLosses.b}`);
    const faultsOf = (label) => this.faults.filter((f) => f.err.engine?.label === label).length;
    const [a, b] = [faultsOf(this.labels.a), faultsOf(this.labels.b)];
    console.log(`faults (illegal moves, crashes, silence): A ${a}, B ${b}`);
    for (const f of this.faults) {
      console.log(`fault in game ${f.number}: ${f.err.message}`);
      const engine = f.err.engine;
      if (engine?.stderr) console.log(`  stderr: ${engine.stderr.trim()}`);
      for (const t of engine?.traffic.slice(-12) ?? []) console.log(`  ${t.slice(0, 300)}`);
    }
    console.log(`time: ${((performance.now() - began) / 1000).toFixed(1)} s`);
    return this.faults.length === 0 ? 0 : 1;
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const opts = parseArgs(process.argv.slice(2));
    if (opts.help) console.log(USAGE);
    else process.exitCode = await new StrengthMatch(opts).run();
  } catch (err) {
    console.error(`strength: ${err.message}`);
    process.exitCode = 2;
  }
}
