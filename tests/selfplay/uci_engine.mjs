// One engine process spoken to over UCI: lines out on stdin, lines in from
// stdout, each incoming line stamped with the time it arrived so that a move's
// wall time is measured from the moment its bestmove was read, not when the
// referee got round to looking at it.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { performance } from 'node:perf_hooks';

export class EngineFault extends Error {
  constructor(engine, kind, message) {
    super(`${engine.label}: ${message}`);
    this.kind = kind; // 'timeout', 'exit', 'protocol'
    this.engine = engine;
  }
}

const TRAFFIC_KEPT = 40;

export class UciEngine {
  // command: words run before the program, as ['taskset', '-c', '0-3'] to
  // keep it on its own cores (the program takes the place of that process)
  constructor(path, label, log, command = []) {
    this.path = path;
    this.command = command;
    this.label = label;
    this.log = log; // optional (text) => void for the full traffic
    this.queue = []; // { text, t } not yet consumed
    this.waiter = null;
    this.exited = null;
    this.traffic = []; // last lines both ways, for a failure report
    this.stderr = '';
  }

  start() {
    const [program, ...args] = [...this.command, this.path];
    this.proc = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    this.proc.on('error', (err) => this.onExit(`could not run: ${err.message}`));
    this.proc.on('exit', (code, signal) =>
      this.onExit(signal ? `killed by ${signal}` : `exit status ${code}`),
    );
    // A write to a dead engine reports EPIPE here; the exit handler tells the story.
    this.proc.stdin.on('error', () => {});
    this.proc.stderr.on('data', (d) => {
      this.stderr = (this.stderr + d.toString()).slice(-4000);
    });
    createInterface({ input: this.proc.stdout }).on('line', (text) => {
      const line = { text, t: performance.now() };
      this.note(`< ${text}`);
      this.queue.push(line);
      this.wake();
    });
  }

  onExit(how) {
    if (this.exited) return;
    this.exited = how;
    this.note(`# ${how}`);
    this.wake();
  }

  note(text) {
    this.traffic.push(text);
    if (this.traffic.length > TRAFFIC_KEPT) this.traffic.shift();
    if (this.log) this.log(`${this.label} ${text}`);
  }

  wake() {
    if (this.waiter) {
      const w = this.waiter;
      this.waiter = null;
      w();
    }
  }

  send(command) {
    this.note(`> ${command}`);
    if (!this.exited) this.proc.stdin.write(`${command}\n`);
    return performance.now();
  }

  // The next line that satisfies `wanted`, read before the absolute time
  // `deadline` (performance.now() milliseconds). Lines before it are consumed
  // and handed to `seen` (for the "error ..." diagnostics).
  async waitFor(wanted, deadline, what, seen = () => {}) {
    for (;;) {
      while (this.queue.length > 0) {
        const line = this.queue.shift();
        if (wanted(line.text)) return line;
        seen(line.text);
      }
      if (this.exited) {
        throw new EngineFault(this, 'exit', `died (${this.exited}) while waiting for ${what}`);
      }
      const left = deadline - performance.now();
      if (left <= 0) {
        throw new EngineFault(this, 'timeout', `no ${what} in time`);
      }
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiter = () => {
          clearTimeout(timer);
          resolve();
        };
      });
      this.waiter = null;
    }
  }

  async handshake(options, timeoutMs) {
    this.send('uci');
    await this.waitFor((l) => l === 'uciok', performance.now() + timeoutMs, 'uciok');
    for (const [name, value] of options) this.send(`setoption name ${name} value ${value}`);
    await this.isReady(timeoutMs);
  }

  async isReady(timeoutMs) {
    this.send('isready');
    await this.waitFor((l) => l === 'readyok', performance.now() + timeoutMs, 'readyok');
  }

  // Ask politely, then make sure: the process must be gone when this returns.
  async quit(graceMs = 2000) {
    if (!this.proc || this.exited) return;
    const gone = new Promise((resolve) => this.proc.once('exit', resolve));
    this.send('quit');
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), graceMs);
    await gone;
    clearTimeout(timer);
  }

  kill() {
    if (this.proc && !this.exited) this.proc.kill('SIGKILL');
  }
}
