// The rules of the strength match that decide results and error bars:
// adjudication, the Elo estimate, core sets, options, the clocks of a match
// at time odds and the openings file.
// Run with `node --test tests/selfplay/`.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';
import { Game, scoreOf, parseTimeControl } from './game.mjs';
import {
  adjudicate,
  eloOf,
  eloEstimate,
  parseCores,
  parseSlot,
  checkDisjoint,
  parseArgs,
  controlsOf,
  readOpenings,
} from './strength.mjs';

// plies of no score (the opening, the early game), then the given scores
const game = (plies, tail) => [...Array(plies - tail.length).fill(null), ...tail];
const repeat = (n, score) => Array(n).fill(score);

test('adjudication', () => {
  const cases = [
    ['quiet for 10 moves each after ply 80', game(100, repeat(20, 5)), '1/2-1/2'],
    ['quiet, but the window starts at ply 80', game(99, repeat(20, 5)), null],
    ['quiet but one score at 10 cp', game(100, [...repeat(19, -3), 10]), null],
    ['quiet but one move without a score', game(100, [...repeat(19, 0), null]), null],
    ['quiet for only 19 plies', game(100, [40, ...repeat(19, 0)]), null],
    ['White ahead in both eyes for 5 moves each', game(30, repeat(10, 601)), '1-0'],
    ['Black ahead in both eyes for 5 moves each', game(30, repeat(10, -700)), '0-1'],
    ['a mate score counts as beyond', game(30, [...repeat(9, 800), 99990]), '1-0'],
    ['one engine at exactly 600', game(30, [...repeat(9, 900), 600]), null],
    ['the engines disagree on who wins', game(30, [...repeat(9, 900), -900]), null],
    ['ahead for only 9 plies', game(30, [0, ...repeat(9, 900)]), null],
    ['decided early in a short game', [null, null, ...repeat(10, 650)], '1-0'],
    ['too few plies for any rule', repeat(9, 900), null],
  ];
  for (const [name, scores, result] of cases) {
    assert.equal(adjudicate(scores)?.result ?? null, result, name);
  }
});

test('scores read from info lines, from the mover view', () => {
  const cases = [
    ['info depth 9 seldepth 12 score cp 34 nodes 1000 pv e2e4', 34],
    ['info depth 9 score cp -250 upperbound nodes 10', -250],
    ['info depth 20 score mate 3 pv h5f7', 99997],
    ['info depth 20 score mate -2 pv e8d8', -99998],
    ['info depth 9 currmove e2e4 currmovenumber 1', null],
    ['bestmove e2e4', null],
  ];
  for (const [line, score] of cases) assert.equal(scoreOf(line), score, line);
});

test('Elo of a mean score', () => {
  assert.equal(eloOf(0.5), 0);
  assert.ok(Math.abs(eloOf(0.75) - 190.85) < 0.01);
  assert.ok(Math.abs(eloOf(0.25) + 190.85) < 0.01);
  assert.equal(eloOf(1), Infinity);
  assert.equal(eloOf(0), -Infinity);
});

test('Elo estimate with its 95% interval from the pairs', () => {
  assert.equal(eloEstimate([]), null);
  // every pair split: no spread at all
  assert.deepEqual(eloEstimate([1, 1, 1]), { score: 0.5, elo: 0, low: 0, high: 0 });
  // per game 1, 1/2, 1/2, 1/2: mean 0.625, variance 0.046875, half width 0.21218
  const e = eloEstimate([2, 1, 1, 1]);
  assert.equal(e.score, 0.625);
  assert.ok(Math.abs(e.elo - 88.74) < 0.01, `elo ${e.elo}`);
  assert.ok(Math.abs(e.low - eloOf(0.625 - 0.212176)) < 0.01, `low ${e.low}`);
  assert.ok(Math.abs(e.high - eloOf(0.625 + 0.212176)) < 0.01, `high ${e.high}`);
  assert.ok(e.low < 0 && e.high > 250);
  // an interval past a score of 0 or 1 is unbounded, not a number out of a log of less than 0
  const wide = eloEstimate([2, 0]);
  assert.equal(wide.elo, 0);
  assert.deepEqual([wide.low, wide.high], [-Infinity, Infinity]);
});

test('core lists and slots', () => {
  assert.deepEqual(parseCores('4'), [4]);
  assert.deepEqual(parseCores('0-3'), [0, 1, 2, 3]);
  assert.deepEqual(parseCores('0,2,4-5'), [0, 2, 4, 5]);
  for (const bad of ['', '3-1', 'a', '1,,2', '-2', '1-']) {
    assert.throws(() => parseCores(bad), /core/, bad);
  }
  assert.deepEqual(parseSlot('0-3:4'), { a: '0-3', b: '4' });
  for (const bad of ['0-3', '0-3:4:5', ':4', '0-3:']) {
    assert.throws(() => parseSlot(bad), /slot|core/, bad);
  }
  checkDisjoint([
    { a: '0-3', b: '4' },
    { a: '5-8', b: '9' },
  ]);
  assert.throws(() => checkDisjoint([{ a: '0-3', b: '3' }]), /core 3/);
  assert.throws(
    () =>
      checkDisjoint([
        { a: '0-3', b: '4' },
        { a: '4-7', b: '8' },
      ]),
    /core 4 is given to slot 1 B and slot 2 A/,
  );
});

test('options', () => {
  const opts = parseArgs([
    '--a-option',
    'Threads=4',
    '--a-option',
    'Move Overhead=10',
    '--b-option',
    'Threads=1',
    '--slot',
    '0-3:4',
    '--slot',
    '5-8:9',
    '--games',
    '10',
  ]);
  assert.deepEqual(opts.aOptions, [
    ['Threads', '4'],
    ['Move Overhead', '10'],
  ]);
  assert.deepEqual(opts.bOptions, [['Threads', '1']]);
  assert.equal(opts.concurrency, 2);
  assert.deepEqual(opts.clock, parseTimeControl('10+0.1'));
  assert.equal(opts.hash, 64);
  assert.deepEqual(opts.bClock, opts.clock, 'B plays at A\'s control unless told');
  const odds = parseArgs(['--tc', '20+0.2', '--b-tc', '40/10']);
  assert.deepEqual(odds.clock, { base: 20000, inc: 200, moves: 0 });
  assert.deepEqual(odds.bClock, { base: 10000, inc: 0, moves: 40 });
  const pinned = parseArgs(['--a-cores', '0-3', '--b-cores', '4']);
  assert.deepEqual(pinned.slots, [{ a: '0-3', b: '4' }]);
  assert.equal(pinned.concurrency, 1);
  const errors = [
    [['--games', '7'], /even/],
    [['--games', '0'], /positive/],
    [['--a-option', 'Threads'], /NAME=VALUE/],
    [['--slot', '0:1', '--concurrency', '2'], /concurrency/],
    [['--a-cores', '0', '--slot', '1:2'], /not both/],
    [['--a-cores', '0-3', '--b-cores', '2'], /core 2/],
    [['--tc', '10'], /--tc/],
    [['--b-tc', '10'], /--b-tc wants/],
    [['--threads', '4'], /unknown/],
    [['--games'], /incomplete/],
  ];
  for (const [argv, error] of errors) assert.throws(() => parseArgs(argv), error, argv.join(' '));
});

test('time odds: each side gets its own clock and increment, by colour', () => {
  const opts = parseArgs(['--tc', '20+0.2', '--b-tc', '10+0.1']);
  const a = { base: 20000, inc: 200, moves: 0 };
  const b = { base: 10000, inc: 100, moves: 0 };
  assert.deepEqual(controlsOf(opts, true), { w: a, b });
  assert.deepEqual(controlsOf(opts, false), { w: b, b: a });
  const setup = { white: { label: 'W' }, black: { label: 'B' }, opening: [], margin: 0 };
  const cases = [
    [controlsOf(opts, false), 'wtime 10000 btime 20000 winc 100 binc 200', 10000],
    [opts.clock, 'wtime 20000 btime 20000 winc 200 binc 200', 20000],
  ];
  for (const [tc, go, least] of cases) {
    const g = new Game({ ...setup, tc });
    assert.equal(g.goClocks('w'), go);
    assert.equal(g.goClocks('b'), go);
    assert.equal(g.minClock, least);
  }
  const end = { result: '*', reason: 'test' };
  const even = new Game({ ...setup, tc: opts.clock }).pgn(end);
  assert.match(even, /\[TimeControl "20\+0\.2"\]/);
  const uneven = new Game({ ...setup, tc: { w: { base: 60000, inc: 0, moves: 40 }, b } }).pgn(end);
  assert.match(uneven, /\[WhiteTimeControl "40\/60"\]/);
  assert.match(uneven, /\[BlackTimeControl "10\+0\.1"\]/);
  assert.doesNotMatch(uneven, /\[TimeControl /);
  const periods = new Game({ ...setup, tc: { w: { base: 60000, inc: 0, moves: 40 }, b } });
  assert.equal(periods.goClocks('w'), 'wtime 60000 btime 10000 winc 0 binc 100 movestogo 40');
  assert.equal(periods.goClocks('b'), 'wtime 60000 btime 10000 winc 0 binc 100');
});

test('the committed openings: at least 100, legal, 4 to 8 plies, all different', () => {
  const openings = readOpenings(readFileSync(new URL('./openings.txt', import.meta.url), 'utf8'));
  assert.ok(openings.length >= 100, `${openings.length} openings`);
  const positions = new Set();
  for (const moves of openings) {
    assert.ok(moves.length >= 4 && moves.length <= 8, moves.join(' '));
    const chess = new Chess();
    for (const lan of moves) chess.move({ from: lan.slice(0, 2), to: lan.slice(2, 4) });
    positions.add(chess.fen().split(' ').slice(0, 4).join(' '));
  }
  assert.equal(positions.size, openings.length, 'two openings reach the same position');
});

test('an openings file with an illegal move names its line', () => {
  const text = '# comment\ne2e4 e7e5\n\ne2e4 e7e5 e1e3\n';
  assert.throws(() => readOpenings(text), /line 4: illegal move e1e3/);
  assert.deepEqual(readOpenings('d2d4 d7d5 # queen pawn\n'), [['d2d4', 'd7d5']]);
  assert.throws(() => readOpenings('# nothing\n'), /no opening/);
});
