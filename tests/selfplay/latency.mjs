#!/usr/bin/env node
// How long an engine really takes to answer a go command, seen from the
// controller: the time from writing the go line to reading bestmove, over
// many runs on a few positions. Prints the distribution and exits 1 when an
// answer comes later than --max MS (when given) or the median exceeds
// --median MS (when given).
import { resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { UciEngine } from './uci_engine.mjs';

const USAGE = `usage: node latency.mjs --engine PATH [options]
  --go "LINE"      the go command ("go movetime 50")
  --runs N         answers to collect (300)
  --max MS         fail when any answer takes longer
  --median MS      fail when the median answer takes longer`;

// Middlegames and endgames of varied speed, so that the polls fall differently.
const POSITIONS = [
  'position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1 f8e7',
  'position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  'position fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
  'position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8',
  'position startpos',
];

function parseArgs(argv) {
  const opts = { engine: null, go: 'go movetime 50', runs: 300, max: null, median: null };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === '--help' || value === undefined) {
      console.log(USAGE);
      process.exit(name === '--help' ? 0 : 2);
    }
    if (name === '--engine') opts.engine = resolve(value);
    else if (name === '--go') opts.go = value;
    else if (name === '--runs') opts.runs = Number(value);
    else if (name === '--max') opts.max = Number(value);
    else if (name === '--median') opts.median = Number(value);
    else throw new Error(`unknown option ${name}\n${USAGE}`);
  }
  if (!opts.engine) throw new Error(`--engine is required\n${USAGE}`);
  return opts;
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

async function main() {
  const opts = parseArgs(process.argv.slice(2));
  const engine = new UciEngine(opts.engine, 'engine', null);
  engine.start();
  await engine.handshake([], 5000);
  const times = [];
  for (let i = 0; i < opts.runs; i++) {
    engine.send(POSITIONS[i % POSITIONS.length]);
    await engine.isReady(5000);
    const sent = engine.send(opts.go);
    const line = await engine.waitFor((l) => l.startsWith('bestmove'), sent + 60000, 'bestmove');
    times.push(line.t - sent);
  }
  await engine.quit();
  const sorted = [...times].sort((a, b) => a - b);
  const f = (x) => x.toFixed(1);
  console.log(
    `${opts.go}: ${sorted.length} answers, median ${f(quantile(sorted, 0.5))} ms,` +
      ` p90 ${f(quantile(sorted, 0.9))}, p99 ${f(quantile(sorted, 0.99))},` +
      ` min ${f(sorted[0])}, max ${f(sorted[sorted.length - 1])}`,
  );
  let bad = false;
  if (opts.max !== null) {
    const late = sorted.filter((t) => t > opts.max).length;
    console.log(`later than ${opts.max} ms: ${late}`);
    bad ||= late > 0;
  }
  if (opts.median !== null) bad ||= quantile(sorted, 0.5) > opts.median;
  return bad ? 1 : 0;
}

try {
  process.exitCode = await main();
} catch (err) {
  console.error(`latency: ${err.message}`);
  process.exitCode = 2;
}
