'use strict';
// A UCI session as a GUI written on a real client library (node-uci) holds
// it: the handshake and options, positions with castling, en passant and an
// under-promotion, searches by depth, nodes, move time and clock, an
// infinite search with "isready" answered during it and "stop", and two
// self-play games with clocks kept here. Every line after "uciok" must be UCI
// (readyok, bestmove, info), every bestmove and every pv legal (checked with
// chess.js), no search may outlast its clock, and no reply may hang.
//
//   node uci-session.js ENGINE
//
// Exit status 0 when the session was clean, 1 on any fault; the last line is
// the verdict.
//
// Environment:
//   MORVANE_LATENCY_MS     longest wait from "stop" to "bestmove" (default 50);
//                          also the slack a "go movetime" may exceed its time by
//   MORVANE_UCI_PLIES      plies of the 10 s + 0.1 s game before it is
//                          adjudicated (default 80; the 1 s + 0.01 s game is
//                          played out, up to 300 plies)
//   MORVANE_UCI_TRANSCRIPT write the whole traffic to this file

const fs = require('fs');
const { performance } = require('perf_hooks');
const { Engine } = require('node-uci');
const { Chess } = require('chess.js');

const enginePath = process.argv[2];
if (!enginePath) {
  console.log('usage: node uci-session.js ENGINE');
  process.exit(2);
}
const latencyMs = Number(process.env.MORVANE_LATENCY_MS || 50);
const moveText = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const longGamePlies = Number(process.env.MORVANE_UCI_PLIES || 80);
const transcriptFile = process.env.MORVANE_UCI_TRANSCRIPT || '';

// A fault that repeats (the same line after every command) is shown once.
const faults = [];
function fault(text) {
  if (!faults.includes(text)) console.log(`FAIL: ${text}`);
  faults.push(text);
}

class Hang extends Error {}
function within(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Hang(`no answer to ${what} within ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Plays the move with this coordinate text on the board if it is legal there;
// chess.js writes castling as the king's move (e1g1) and a promotion with its
// lower-case letter, as UCI does, and refuses a promotion without one.
function play(board, text) {
  if (!moveText.test(text)) return false;
  let move;
  try {
    move = board.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
  } catch (error) {
    return false;
  }
  if (move.lan === text) return true;
  board.undo(); // a promotion letter on a move that is not a promotion
  return false;
}

const integerFields = new Set(['depth', 'seldepth', 'time', 'nodes', 'multipv', 'currmovenumber',
  'hashfull', 'nps', 'tbhits', 'sbhits', 'cpuload']);

// An info line's fields, or the reason it is not one.
function parseInfo(line) {
  const words = line.split(/\s+/).slice(1);
  const info = {};
  for (let i = 0; i < words.length;) {
    const key = words[i++];
    if (key === 'string') {
      info.string = words.slice(i).join(' ');
      break;
    }
    if (integerFields.has(key)) {
      if (!/^-?\d+$/.test(words[i] || '')) return { error: `${key} without a number` };
      info[key] = Number(words[i++]);
    } else if (key === 'score') {
      const kind = words[i++];
      if ((kind !== 'cp' && kind !== 'mate') || !/^-?\d+$/.test(words[i] || '')) return { error: 'score is neither cp N nor mate N' };
      info.score = { kind, value: Number(words[i++]) };
      if (words[i] === 'lowerbound' || words[i] === 'upperbound') info.score.bound = words[i++];
    } else if (key === 'pv' || key === 'refutation' || key === 'currline' || key === 'currmove') {
      if (key === 'currline' && /^\d+$/.test(words[i] || '')) i++;
      const moves = [];
      while (i < words.length && moveText.test(words[i])) moves.push(words[i++]);
      if (moves.length === 0) return { error: `${key} without a move` };
      if (key === 'currmove' && moves.length > 1) return { error: 'currmove with more than one move' };
      info[key] = moves;
    } else {
      return { error: `unknown field "${key}"` };
    }
  }
  return { info };
}

// One engine process under node-uci, with every line it prints read here as
// well, stamped with its time of arrival.
class Session {
  constructor(label) {
    this.label = label;
    this.engine = new Engine(enginePath);
    this.transcript = [];
    this.uciok = false;
    this.search = null; // the running search: its position and what it printed
    this.readyoks = [];
    this.exit = null;
    this.quitting = false;
    this.stderr = '';
    this.illegalShown = 0;
  }

  log(direction, line) {
    this.transcript.push(`${(performance.now() / 1000).toFixed(3)} ${this.label} ${direction} ${line}`);
  }

  async start() {
    const write = this.engine.write.bind(this.engine);
    this.engine.write = (command) => {
      this.log('>', command);
      write(command);
    };
    const init = this.engine.init(); // spawns the engine and sends "uci" before it returns
    const proc = this.engine.proc;
    let partial = '';
    proc.stdout.on('data', (chunk) => {
      const now = performance.now();
      partial += chunk;
      let end;
      while ((end = partial.indexOf('\n')) >= 0) {
        const line = partial.slice(0, end).replace(/\r$/, '');
        partial = partial.slice(end + 1);
        this.onLine(line, now);
      }
    });
    proc.stderr.on('data', (chunk) => { this.stderr += chunk; });
    proc.on('exit', (code, signal) => {
      this.exit = { code, signal };
      if (!this.quitting) fault(`${this.label}: the engine ended by itself (status ${code}, signal ${signal})`);
    });
    await within(init, 10000, 'uci');
  }

  onLine(line, now) {
    this.log('<', line);
    if (!this.uciok) {
      // Before "uciok" an engine may greet; the id and option lines are read by node-uci.
      if (line === 'uciok') this.uciok = true;
      return;
    }
    if (line === 'readyok') {
      this.readyoks.push(now);
      return;
    }
    const best = /^bestmove (\S+)(?: ponder (\S+))?$/.exec(line);
    if (best) {
      const search = this.search;
      if (!search) {
        fault(`${this.label}: "${line}" with no search running`);
        return;
      }
      this.search = null;
      search.bestmove = best[1];
      search.ponder = best[2];
      search.endedAt = now;
      return;
    }
    if (/^info( |$)/.test(line)) {
      const { info, error } = parseInfo(line);
      if (error) {
        fault(`${this.label}: malformed info line (${error}): ${line}`);
        return;
      }
      if (info.string !== undefined && Object.keys(info).length === 1) return;
      if (!this.search) {
        fault(`${this.label}: search output with no search running: ${line}`);
        return;
      }
      info.line = line;
      this.search.infos.push(info);
      return;
    }
    fault(`${this.label}: not a UCI line: "${line}"`);
  }

  // The legality checks of a search, done once it has ended: chess.js takes
  // a millisecond and more a move, and while this process is busy the next
  // line's time of arrival would be late, charging the engine's clock.
  settle(search) {
    const board = new Chess(search.fen);
    const anyMove = board.moves().length > 0;
    const line = `bestmove ${search.bestmove}${search.ponder ? ` ponder ${search.ponder}` : ''}`;
    if (search.bestmove === '0000') {
      if (anyMove) fault(`${this.label}: bestmove 0000 with legal moves in ${search.fen}`);
    } else if (!anyMove) {
      fault(`${this.label}: "${line}" in ${search.fen}, which has no legal move (bestmove 0000 expected)`);
    } else if (!play(board, search.bestmove)) {
      fault(`${this.label}: illegal bestmove ${search.bestmove} in ${search.fen}`);
    } else if (search.ponder && !play(board, search.ponder)) {
      fault(`${this.label}: illegal ponder move ${search.ponder} after ${search.bestmove} in ${search.fen}`);
    }
    // One report per search is enough to find the fault in the transcript.
    for (const info of search.infos) {
      if (!info.pv) continue;
      const line = new Chess(search.fen);
      const bad = info.pv.find((text) => !play(line, text));
      if (bad) {
        fault(`${this.label}: pv move ${bad} illegal in ${line.fen()} (position ${search.fen}): ${info.line}`);
        break;
      }
    }
  }

  async isready(what) {
    await within(this.engine.isready(), 10000, `isready (${what})`);
  }

  // Sets the position (node-uci follows it with isready) and returns its FEN.
  async position(fen, moves = []) {
    const board = fen === 'startpos' ? new Chess() : new Chess(fen);
    for (const text of moves) {
      if (!play(board, text)) throw new Error(`test table: ${text} is not legal in ${board.fen()}`);
    }
    await within(this.engine.position(fen, moves), 10000, `position ${fen} moves ${moves.join(' ')}`);
    return board.fen();
  }

  // A search through node-uci's go(); the time is taken from "go" being sent
  // to "bestmove" arriving.
  async go(fen, params, timeoutMs) {
    const search = { fen, infos: [], bestmove: null };
    this.search = search;
    const sentAt = performance.now();
    await within(this.engine.go(params), timeoutMs, `go ${JSON.stringify(params)} in ${fen}`);
    if (search.bestmove === null) throw new Error(`${this.label}: node-uci saw a bestmove that this check did not`);
    search.elapsed = search.endedAt - sentAt;
    this.settle(search);
    return search;
  }

  async quit() {
    this.quitting = true;
    if (this.exit) return;
    await within(this.engine.quit(), 5000, 'quit');
    if (this.exit && (this.exit.code !== 0 || this.exit.signal)) {
      fault(`${this.label}: the engine ended with status ${this.exit.code}, signal ${this.exit.signal} after quit`);
    }
  }

  kill() {
    if (this.engine.proc && !this.exit) this.engine.proc.kill('SIGKILL');
  }
}

const sessions = [];
async function newSession(label) {
  const session = new Session(label);
  sessions.push(session);
  await session.start();
  return session;
}

function lastWith(infos, field) {
  for (let i = infos.length - 1; i >= 0; i--) if (infos[i][field] !== undefined) return infos[i];
  return null;
}

// Positions set up the ways a GUI sends them, and what the search must answer
// in each (only: the only legal move or the only mate, mate: the score it
// must report; null: any legal move).
const startMoves = 'e2e4 g8f6 e4e5 d7d5 e5d6 e7e6 d6c7 f8e7 c7b8n e8g8 g1f3 a7a6 f1e2 b7b5 e1g1'.split(' ');
const positions = [
  { name: 'en passant, knight promotion, both castlings', fen: 'startpos', moves: startMoves, only: null },
  { name: 'the same, the knight on b8 to move', fen: 'startpos', moves: [...startMoves, 'd8c7'], only: null },
  { name: 'all castling rights, en passant d6', fen: 'r3k2r/ppp1qppp/2n1bn2/3pP3/8/2NQBN2/PPP2PPP/R3K2R w KQkq d6 0 9', moves: [], only: null },
  { name: 'rights Kq only, en passant e3', fen: 'r3k2r/ppp2ppp/2nqbn2/8/3pP3/2N2N2/PPPQ1PPP/R3K2R b Kq e3 0 9', moves: [], only: null },
  { name: 'check answered only by en passant (White)', fen: '7k/8/2p3p1/3pP3/3PKP2/3PPP2/8/8 w - d6 0 2', moves: [], only: 'e5d6' },
  { name: 'check answered only by en passant (Black)', fen: '8/8/3ppp2/3pkp2/3Pp3/2P3P1/8/7K b - d3 0 2', moves: [], only: 'e4d3' },
  { name: 'mate only by promoting to a knight', fen: '6nb/5Ppk/6pp/8/8/8/8/K7 w - - 0 1', moves: [], only: 'f7f8n', mate: 1 },
  { name: 'checkmated after the moves', fen: 'startpos', moves: ['f2f3', 'e7e5', 'g2g4', 'd8h4'], only: '0000' },
  { name: 'stalemate', fen: '7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', moves: [], only: '0000' },
];

async function handshake(s) {
  await s.start();
  const options = s.engine.options;
  console.log(`id name ${s.engine.id.name}, id author ${s.engine.id.author}, options: ${[...options.keys()].join(', ')}`);
  if (!s.engine.id.name) fault('no "id name" before uciok');
  if (!s.engine.id.author) fault('no "id author" before uciok');
  const wanted = { Hash: 'spin', 'Clear Hash': 'button', 'Move Overhead': 'spin' };
  for (const [name, type] of Object.entries(wanted)) {
    const option = options.get(name);
    if (!option) fault(`option ${name} not offered`);
    else if (option.type !== type) fault(`option ${name} is a ${option.type}, not a ${type}`);
    else if (type === 'spin' && !(option.min <= option.default && option.default <= option.max)) {
      fault(`option ${name}: default ${option.default} outside ${option.min}..${option.max}`);
    }
  }
  await s.isready('after uciok');
  // Each setoption is followed by isready (node-uci): the answer is readyok, nothing else.
  const hash = options.get('Hash');
  if (hash && hash.type === 'spin') await within(s.engine.setoption('Hash', Math.max(hash.min, Math.min(hash.max, 16))), 10000, 'setoption Hash');
  if (options.get('Clear Hash')) await within(s.engine.setoption('Clear Hash'), 10000, 'setoption Clear Hash');
  const overhead = options.get('Move Overhead');
  if (overhead && overhead.type === 'spin') await within(s.engine.setoption('Move Overhead', overhead.default), 10000, 'setoption Move Overhead');
  await within(s.engine.ucinewgame(), 10000, 'ucinewgame');
}

async function positionTable(s) {
  for (const p of positions) {
    const fen = await s.position(p.fen, p.moves);
    const search = await s.go(fen, { depth: 4 }, 60000);
    const depth = lastWith(search.infos, 'depth');
    const scored = lastWith(search.infos, 'score');
    console.log(`${p.name}: bestmove ${search.bestmove}, ${search.infos.length} info lines${scored ? `, score ${scored.score.kind} ${scored.score.value}` : ''}`);
    // A bestmove without a legal move to make is checked with every search.
    if (p.only && p.only !== '0000' && search.bestmove !== p.only) fault(`${p.name}: bestmove ${search.bestmove}, only ${p.only} is right (${fen})`);
    if (p.only !== '0000') {
      if (!lastWith(search.infos, 'pv')) fault(`${p.name}: no info line with a pv`);
      if (depth && depth.depth > 4) fault(`${p.name}: go depth 4 reported depth ${depth.depth}`);
    }
    if (p.mate && !(scored && scored.score.kind === 'mate' && scored.score.value === p.mate)) {
      fault(`${p.name}: last score ${scored ? `${scored.score.kind} ${scored.score.value}` : 'none'}, not mate ${p.mate}`);
    }
  }
}

// The other limits of go, each with the time the answer may take at most.
async function limitTable(s) {
  const fen = await s.position('startpos', ['d2d4', 'g8f6', 'c2c4', 'e7e6']);
  const cases = [
    { params: { nodes: 20000 }, limitMs: 60000, check: (search) => {
      const n = lastWith(search.infos, 'nodes');
      if (n && n.nodes > 40000) fault(`go nodes 20000 searched ${n.nodes} nodes`);
    } },
    { params: { movetime: 300 }, limitMs: 300 + 2 * latencyMs },
    { params: { wtime: 2000, btime: 2000, movestogo: 1 }, limitMs: 2000 },
    { params: { wtime: 300, btime: 300 }, limitMs: 300 },
    { params: { wtime: 60000, btime: 60000, winc: 1000, binc: 1000, movestogo: 40 }, limitMs: 60000 },
  ];
  for (const c of cases) {
    const search = await s.go(fen, c.params, c.limitMs + 10000);
    const text = Object.entries(c.params).map(([k, v]) => `${k} ${v}`).join(' ');
    console.log(`go ${text}: bestmove ${search.bestmove} after ${search.elapsed.toFixed(0)} ms`);
    if (search.elapsed > c.limitMs) fault(`go ${text}: bestmove after ${search.elapsed.toFixed(0)} ms, more than ${c.limitMs} ms`);
    if (c.check) c.check(search);
  }
  // "stop" with no search running must not bring a second bestmove.
  s.engine.write('stop');
  await s.isready('after a stop with no search running');
}

async function infiniteSearch(s) {
  const fen = await s.position('r3k2r/ppp1qppp/2n1bn2/3pP3/8/2NQBN2/PPP2PPP/R3K2R w KQkq d6 0 9');
  const search = { fen, infos: [], bestmove: null };
  s.search = search;
  s.engine.goInfinite({});
  await new Promise((resolve) => setTimeout(resolve, 500));
  // isready while searching: answered at once, and the search goes on.
  const askedAt = performance.now();
  const before = s.readyoks.length;
  s.engine.write('isready');
  const readyWait = new Promise((resolve) => {
    const poll = setInterval(() => {
      if (s.readyoks.length > before) { clearInterval(poll); resolve(); }
    }, 1);
  });
  await within(readyWait, 10000, 'isready during go infinite');
  const readyMs = s.readyoks[before] - askedAt;
  const infosAtReady = search.infos.length;
  await new Promise((resolve) => setTimeout(resolve, 500));
  if (search.bestmove !== null) fault(`go infinite ended by itself with bestmove ${search.bestmove}`);
  if (readyMs > 10 * latencyMs) fault(`isready during a search answered after ${readyMs.toFixed(0)} ms`);
  const stopAt = performance.now();
  const result = await within(s.engine.stop(), 10000, 'stop after go infinite');
  if (search.bestmove === null) throw new Error('node-uci saw a bestmove that this check did not');
  const stopMs = search.endedAt - stopAt;
  s.settle(search);
  console.log(`go infinite: readyok ${readyMs.toFixed(1)} ms after isready, ${infosAtReady} info lines by then, ${search.infos.length} at stop; ` +
    `bestmove ${result.bestmove} ${stopMs.toFixed(1)} ms after stop (limit ${latencyMs} ms)`);
  if (search.infos.length === 0) fault('go infinite printed no info line in a second');
  if (stopMs > latencyMs) fault(`bestmove ${stopMs.toFixed(1)} ms after stop, more than ${latencyMs} ms`);
  return stopMs;
}

// An analysis of three lines, as Scid or ChessX shows them: every iteration
// that ends gives lines 1 to 3 with distinct first moves (their pv legal, as
// for every search), a score for each no better than the line above, and the
// bestmove is line 1's; then back to one line.
async function multiPvAnalysis(s) {
  await within(s.engine.setoption('MultiPV', 3), 10000, 'setoption MultiPV');
  const fen = await s.position('r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3');
  const search = { fen, infos: [], bestmove: null };
  s.search = search;
  s.engine.goInfinite({});
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await within(s.engine.stop(), 10000, 'stop after a MultiPV analysis');
  s.settle(search);
  const byDepth = new Map();
  for (const info of search.infos) {
    // An iteration's lines (the short line of a late lead has no node count).
    if (info.multipv === undefined || !info.pv || info.nodes === undefined || (info.score && info.score.bound)) continue;
    if (!byDepth.has(info.depth)) byDepth.set(info.depth, new Map());
    byDepth.get(info.depth).set(info.multipv, info);
  }
  const rank = (score) => (score.kind === 'mate' ? (score.value > 0 ? 100000 - score.value : -100000 - score.value) : score.value);
  let complete = 0;
  let last = null;
  // A search stopped inside an iteration in which another move took the lead
  // names that move last, as line 1.
  let lastFirst = null;
  for (const info of search.infos) if (info.multipv === 1 && info.pv && !(info.score && info.score.bound)) lastFirst = info.pv[0];
  for (const [depth, lines] of byDepth) {
    if (lines.size !== 3) continue;
    complete++;
    last = lines;
    const firsts = new Set([1, 2, 3].map((k) => lines.get(k).pv[0]));
    if (firsts.size !== 3) fault(`MultiPV 3 at depth ${depth}: first moves repeat (${[...firsts].join(' ')})`);
    for (const k of [2, 3]) {
      if (rank(lines.get(k).score) > rank(lines.get(k - 1).score)) fault(`MultiPV 3 at depth ${depth}: line ${k} scores above line ${k - 1}`);
    }
  }
  if (complete === 0) fault('MultiPV 3: no iteration gave three lines');
  else if (search.bestmove !== lastFirst) fault(`MultiPV 3: bestmove ${search.bestmove}, the last line 1 starts ${lastFirst}`);
  console.log(`MultiPV 3 analysis: ${complete} iterations of three lines, bestmove ${search.bestmove}`);
  await within(s.engine.setoption('MultiPV', 1), 10000, 'setoption MultiPV 1');
}

// A self-play game between two engine processes, with the clocks kept here
// as a GUI keeps them: a side's time runs from "go" to its "bestmove". A
// move played without a search (nothing deeper than depth 1, no mate found)
// while a second or more is on the clock, with a choice of moves, is a fault
// too: a GUI shows an engine that has stopped thinking.
async function game(white, black, baseMs, incMs, maxPlies) {
  const board = new Chess();
  const moves = [];
  const clock = { w: baseMs, b: baseMs };
  const lowest = { w: baseMs, b: baseMs };
  let longest = 0;
  const unsearched = [];
  for (const s of [white, black]) {
    await within(s.engine.ucinewgame(), 10000, 'ucinewgame');
  }
  while (!board.isGameOver() && moves.length < maxPlies) {
    const side = board.turn();
    const s = side === 'w' ? white : black;
    const fen = await s.position('startpos', moves);
    const params = { wtime: Math.round(clock.w), btime: Math.round(clock.b), winc: incMs, binc: incMs };
    const search = await s.go(fen, params, clock[side] + 5000);
    longest = Math.max(longest, search.elapsed);
    const deepest = Math.max(0, ...search.infos.map((info) => info.depth || 0));
    const mateFound = search.infos.some((info) => info.score && info.score.kind === 'mate');
    if (clock[side] >= 1000 && deepest <= 1 && !mateFound && board.moves().length > 1) {
      unsearched.push(`${s.label} ${search.bestmove} at ply ${moves.length + 1} with ${Math.round(clock[side])} ms`);
    }
    clock[side] -= search.elapsed;
    if (clock[side] < 0) {
      fault(`${baseMs / 1000} s + ${incMs / 1000} s game: ${side === 'w' ? 'White' : 'Black'} lost on time at ply ${moves.length + 1} ` +
        `(${search.elapsed.toFixed(0)} ms with ${params[side === 'w' ? 'wtime' : 'btime']} ms on the clock)`);
      return;
    }
    lowest[side] = Math.min(lowest[side], clock[side]);
    clock[side] += incMs;
    if (!play(board, search.bestmove)) return; // reported as an illegal bestmove already
    moves.push(search.bestmove);
  }
  if (unsearched.length) {
    fault(`${baseMs / 1000} s + ${incMs / 1000} s game: ${unsearched.length} move(s) played without a search, ` +
      `the first: ${unsearched[0]} on the clock`);
  }
  let end = 'adjudicated at the ply limit';
  if (board.isCheckmate()) end = `${board.turn() === 'w' ? 'Black' : 'White'} mates`;
  else if (board.isStalemate()) end = 'stalemate';
  else if (board.isThreefoldRepetition()) end = 'threefold repetition';
  else if (board.isInsufficientMaterial()) end = 'insufficient material';
  else if (board.isDraw()) end = 'fifty-move rule';
  console.log(`${baseMs / 1000} s + ${incMs / 1000} s game: ${moves.length} plies, ${end}; longest move ${longest.toFixed(0)} ms, ` +
    `lowest clocks White ${lowest.w.toFixed(0)} ms, Black ${lowest.b.toFixed(0)} ms`);
}

async function main() {
  console.log(`uci session: ${enginePath}, stop latency limit ${latencyMs} ms`);
  const s = new Session('engine');
  sessions.push(s);
  await handshake(s);
  await positionTable(s);
  await limitTable(s);
  const stopMs = await infiniteSearch(s);
  await multiPvAnalysis(s);
  const other = await newSession('second');
  await within(other.engine.isready(), 10000, 'isready');
  await game(s, other, 10000, 100, longGamePlies);
  await game(other, s, 1000, 10, 300);
  for (const session of sessions) await session.quit();
  return stopMs;
}

function finish(summary) {
  for (const session of sessions) session.kill();
  if (transcriptFile) fs.writeFileSync(transcriptFile, sessions.map((s) => s.transcript.join('\n')).join('\n') + '\n');
  if (faults.length) {
    for (const session of sessions) {
      console.log(`--- ${session.label}: the last lines of the traffic`);
      console.log(session.transcript.slice(-25).join('\n'));
      if (session.stderr) console.log(`--- ${session.label}: standard error\n${session.stderr.slice(-4000)}`);
    }
    console.log(`uci session FAILED: ${faults.length} fault(s) (${new Set(faults).size} different), the first: ${faults[0]}`);
    process.exit(1);
  }
  console.log(`uci session clean (${summary})`);
  process.exit(0);
}

main().then(
  (stopMs) => finish(`stop answered in ${stopMs.toFixed(1)} ms`),
  (error) => {
    if (error instanceof Hang) fault(`hang: ${error.message}`);
    else if (!sessions.some((session) => session.exit)) fault(`session aborted: ${error && error.stack ? error.stack : error}`);
    // (node-uci rejects with the exit status when the engine ends mid-command: reported above)
    finish('');
  },
);
