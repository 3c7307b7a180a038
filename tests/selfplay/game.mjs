// One refereed game between two UCI engines. chess.js owns the rules: it says
// which moves are legal and when the game is over; the referee owns the
// clocks: every move's wall time comes off the mover's clock, then the
// increment goes on, and with a repeating control the base time again once
// the period's moves are made. A move that overruns its clock by more than
// the margin (none by default, as tournament managers do) loses on time.
import { Chess } from 'chess.js';

const STOP_GRACE_MS = 2000; // an engine told to stop must answer within this
const READY_MS = 10000; // ucinewgame clears the tables; give it room

export class RefereeFault extends Error {
  constructor(engine, kind, message) {
    super(`${engine.label}: ${message}`);
    this.kind = kind; // 'null', 'illegal', 'protocol'
    this.engine = engine;
  }
}

// "BASE+INC" in seconds, or "MOVES/BASE[+INC]" for a control that repeats
// every MOVES moves; the clock in ms as Game takes it.
export function parseTimeControl(text, option = '--tc') {
  const m = /^(?:(\d+)\/)?(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/.exec(text);
  if (!m || (!m[1] && m[3] === undefined)) {
    throw new Error(`${option} wants BASE+INC or MOVES/BASE[+INC] in seconds, got ${text}`);
  }
  return {
    base: Math.round(m[2] * 1000),
    inc: Math.round((m[3] ?? 0) * 1000),
    moves: m[1] ? Number(m[1]) : 0,
  };
}

// A control as a PGN TimeControl tag writes it.
export function controlText({ base, inc, moves }) {
  const period = moves > 0 ? `${moves}/${base / 1000}` : `${base / 1000}`;
  return inc > 0 ? `${period}+${inc / 1000}` : period;
}

const MATE_CP = 100000; // a mate score, as centipawns beyond any evaluation

// The score of an info line in centipawns from the mover's view (a mate in N
// as MATE_CP - N, mated in N as its negative), or null when it has none.
export function scoreOf(text) {
  const m = /^info\b.*?\bscore (cp|mate) (-?\d+)/.exec(text);
  if (!m) return null;
  const n = Number(m[2]);
  if (m[1] === 'cp') return n;
  return n > 0 ? MATE_CP - n : -MATE_CP - n;
}

const legalLan = (chess) => new Set(chess.moves({ verbose: true }).map((m) => m.lan));

function playLan(chess, lan) {
  return chess.move({ from: lan.slice(0, 2), to: lan.slice(2, 4), promotion: lan[4] });
}

// Why chess.js says the game is over, or null.
function gameEnd(chess) {
  if (chess.isCheckmate()) {
    return { result: chess.turn() === 'w' ? '0-1' : '1-0', reason: 'checkmate' };
  }
  if (chess.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
  if (chess.isInsufficientMaterial()) {
    return { result: '1/2-1/2', reason: 'insufficient material' };
  }
  if (chess.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
  if (chess.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: 'fifty-move rule' };
  return null;
}

// Reads the move out of "bestmove X [ponder Y]" and holds it against the rules.
function checkBestmove(engine, line, chess) {
  const words = line.trim().split(/\s+/);
  const move = words[1];
  const ponder = words[2] === 'ponder' ? words[3] : undefined;
  const legal = legalLan(chess);
  if (move === undefined || move === 'NULL') {
    throw new RefereeFault(
      engine,
      'null',
      `"${line}" with ${legal.size} legal moves in ${chess.fen()}`,
    );
  }
  if (!legal.has(move)) {
    throw new RefereeFault(engine, 'illegal', `illegal move ${move} in ${chess.fen()}`);
  }
  return { move, ponder: ponder && ponder !== 'NULL' ? ponder : undefined };
}

// A line starting with "error" is the engine's own complaint about the position
// it was sent: every position here is legal, so that is a fault too.
function refuseErrors(engine, chess) {
  return (text) => {
    if (text.startsWith('error')) {
      throw new RefereeFault(engine, 'protocol', `"${text}" at ${chess.fen()}`);
    }
  };
}

const isBestmove = (l) => l.startsWith('bestmove');

export class Game {
  // white, black: UciEngine; opening: moves in coordinate text; tc: { base, inc, moves }
  // in ms (moves 0: the whole game, else the moves of each repeating period),
  // or { w, b } of two such controls for a game at time odds;
  // margin: ms a move may overrun its clock without losing; adjudicate
  // (optional): (scores) => an end or null, asked before every move
  constructor(setup) {
    const { white, black, opening, tc, margin, maxPlies, ponderRate, ponderOn } = setup;
    const { random, stats, adjudicate } = setup;
    Object.assign(this, { opening, margin, maxPlies, ponderRate, ponderOn, random, stats });
    this.tc = tc.w && tc.b ? tc : { w: tc, b: tc };
    this.adjudicate = adjudicate ?? (() => null);
    this.engines = { w: white, b: black };
    this.chess = new Chess();
    this.moves = [];
    this.scores = []; // per ply, the mover's last reported score from White's view, or null
    this.clock = { w: this.tc.w.base, b: this.tc.b.base };
    this.made = { w: 0, b: 0 }; // moves each engine has made
    this.pondering = { w: null, b: null }; // { move } the engine thinks on
    this.minClock = Math.min(this.clock.w, this.clock.b);
  }

  // The clocks as the side to move sees them, with its moves to the control.
  goClocks(side) {
    const { w, b } = this.clock;
    const { moves } = this.tc[side];
    const [winc, binc] = [this.tc.w.inc, this.tc.b.inc];
    const clocks = `wtime ${Math.round(w)} btime ${Math.round(b)} winc ${winc} binc ${binc}`;
    return moves > 0 ? `${clocks} movestogo ${moves - (this.made[side] % moves)}` : clocks;
  }

  positionCommand(extra = []) {
    const moves = [...this.moves, ...extra];
    return moves.length ? `position startpos moves ${moves.join(' ')}` : 'position startpos';
  }

  async play() {
    for (const lan of this.opening) {
      if (!legalLan(this.chess).has(lan)) throw new Error(`opening move ${lan} is illegal`);
      playLan(this.chess, lan);
      this.moves.push(lan);
      this.scores.push(null);
    }
    for (const engine of Object.values(this.engines)) {
      engine.send('ucinewgame');
      await engine.isReady(READY_MS);
    }
    let end = null;
    try {
      while (!end) {
        end = gameEnd(this.chess);
        if (!end && this.moves.length >= this.maxPlies) {
          end = { result: '1/2-1/2', reason: 'ply limit' };
        }
        end ??= this.adjudicate(this.scores);
        end ??= await this.playOneMove();
      }
    } catch (err) {
      await this.endPondering().catch(() => {});
      throw err;
    }
    await this.endPondering();
    return this.finish(end);
  }

  finish(end) {
    return { ...end, plies: this.moves.length, minClock: this.minClock, pgn: this.pgn(end) };
  }

  // Asks the side to move for its move, referees it, runs the clock. Returns a
  // result when the mover lost on time, otherwise null.
  async playOneMove() {
    const side = this.chess.turn();
    const engine = this.engines[side];
    const refuse = refuseErrors(engine, this.chess);
    let score = null;
    const seen = (text) => {
      refuse(text);
      score = scoreOf(text) ?? score;
    };
    let answer = await this.ponderOutcome(side, seen);
    if (!answer) {
      score = null; // the stopped search's lines are not this move's
      engine.send(this.positionCommand());
      const started = engine.send(`go ${this.goClocks(side)}`);
      const line = await engine.waitFor(
        isBestmove,
        started + this.clock[side] + 1000,
        'bestmove',
        seen,
      );
      answer = { line, started };
    }
    const { move, ponder } = checkBestmove(engine, answer.line.text, this.chess);
    const used = Math.max(0, answer.line.t - answer.started);
    this.clock[side] -= used;
    this.minClock = Math.min(this.minClock, this.clock[side]);
    if (this.clock[side] < 0) this.stats.overruns += 1;
    if (this.clock[side] < -this.margin) {
      this.stats.timeLosses += 1;
      const late = `${engine.label} over by ${(-this.clock[side]).toFixed(1)} ms`;
      return { result: side === 'w' ? '0-1' : '1-0', reason: `time (${late})` };
    }
    const { base, inc, moves } = this.tc[side];
    this.clock[side] += inc;
    this.made[side] += 1;
    if (moves > 0 && this.made[side] % moves === 0) this.clock[side] += base;
    playLan(this.chess, move);
    this.moves.push(move);
    this.scores.push(score !== null && side === 'b' ? -score : score);
    if (ponder !== undefined) this.maybePonder(side, move, ponder);
    return null;
  }

  // Once in a while the mover goes on thinking on the opponent's time, on the
  // reply it expects, as a GUI does with Ponder on.
  maybePonder(side, move, ponder) {
    if (!this.ponderOn || this.random() >= this.ponderRate) return;
    if (!legalLan(this.chess).has(ponder)) {
      const fen = this.chess.fen();
      throw new RefereeFault(
        this.engines[side],
        'illegal',
        `illegal ponder move ${ponder} in ${fen}`,
      );
    }
    if (gameEnd(this.chess)) return;
    const engine = this.engines[side];
    engine.send(this.positionCommand([ponder]));
    engine.send(`go ponder ${this.goClocks(side)}`);
    this.pondering[side] = { move: ponder };
    this.stats.ponders += 1;
  }

  // The side to move was pondering: a ponderhit when the opponent played the
  // expected move (its clock runs from the ponderhit), else stop and drop the
  // answer. Returns the answer to the ponderhit, or null.
  async ponderOutcome(side, seen) {
    const p = this.pondering[side];
    if (!p) return null;
    this.pondering[side] = null;
    const engine = this.engines[side];
    if (p.move === this.moves[this.moves.length - 1]) {
      this.stats.ponderhits += 1;
      const started = engine.send('ponderhit');
      const line = await engine.waitFor(
        isBestmove,
        started + this.clock[side] + 1000,
        'bestmove after ponderhit',
        seen,
      );
      if (line.t < started) this.stats.earlyPonderAnswers += 1;
      return { line, started };
    }
    this.stats.ponderStops += 1;
    const stopped = engine.send('stop');
    await engine.waitFor(isBestmove, stopped + STOP_GRACE_MS, 'bestmove after stop', seen);
    return null;
  }

  // A game can end while an engine still ponders: stop it and read its answer,
  // so that the next game starts on a quiet engine.
  async endPondering() {
    for (const side of ['w', 'b']) {
      if (!this.pondering[side]) continue;
      this.pondering[side] = null;
      const engine = this.engines[side];
      if (engine.exited) continue;
      const stopped = engine.send('stop');
      const seen = refuseErrors(engine, this.chess);
      await engine.waitFor(isBestmove, stopped + STOP_GRACE_MS, 'bestmove after stop', seen);
    }
  }

  pgn(end) {
    const chess = new Chess();
    for (const lan of this.moves) playLan(chess, lan);
    chess.setHeader('White', this.engines.w.label);
    chess.setHeader('Black', this.engines.b.label);
    chess.setHeader('Result', end.result);
    chess.setHeader('Termination', end.reason);
    const [white, black] = [controlText(this.tc.w), controlText(this.tc.b)];
    if (white === black) {
      chess.setHeader('TimeControl', white);
    } else {
      chess.setHeader('WhiteTimeControl', white);
      chess.setHeader('BlackTimeControl', black);
    }
    return chess.pgn();
  }
}
