// Benchmarks of the station's web page (not tests: they print figures).
//
//   node bench.mjs BUILD_DIR
//
// 1. page ready: from asking for the page to its map showing the stations;
// 2. heard to shown: a frame handed to the station by a KISS TNC (this
//    script) until its call is on the open page;
// 3. what five open pages cost the station at 100 packets a second: CPU and
//    memory of the station process with none and with five;
// 4. 1000 connections and a header sent a byte a second: how fast the
//    station still takes a screenshot, and how soon the page answers after.
// BENCH_ONLY=13 runs only those parts.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const build = path.resolve(process.argv[2] || '../../build');
const teko = path.join(build, 'teko');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'teko-webbench-'));
const children = [];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (a) => { const s = a.slice().sort((x, y) => x - y); return s[Math.floor(s.length / 2)]; };

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}
async function station(name, com1) {
  const dir = path.join(tmp, name);
  fs.mkdirSync(dir, {recursive: true});
  const port = await freePort();
  const child = spawn(teko, ['--demo', '--headless', '--web', String(port), '--com1', com1],
    {env: {...process.env, XDG_STATE_HOME: dir}, stdio: ['ignore', 'pipe', 'pipe']});
  children.push(child);
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  while (!out.includes('web page on')) {
    if (child.exitCode !== null) throw new Error(name + ' ended');
    await pause(20);
  }
  return {child, port, base: `http://127.0.0.1:${port}`};
}
function cpuSeconds(pid) {
  const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(f[11]) + Number(f[12])) / 100;  // utime + stime, in ticks of 1/100 s
}
function rssMb(pid) {
  const m = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/);
  return Number(m[1]) / 1024;
}

// --- AX.25 in KISS, as a KISS TNC hands a heard frame to the station ---
function address(call, last) {
  const [base, ssid] = call.split('-');
  const b = Buffer.alloc(7);
  for (let i = 0; i < 6; i++) b[i] = (i < base.length ? base.charCodeAt(i) : 32) << 1;
  b[6] = 0x60 | ((Number(ssid || 0) & 15) << 1) | (last ? 1 : 0);
  return b;
}
function kissFrame(src, info) {
  const ax = Buffer.concat([address('TEKO', false), address(src, true), Buffer.from([0x03, 0xf0]), Buffer.from(info, 'latin1')]);
  const body = [];
  for (const c of ax) {
    if (c === 0xc0) body.push(0xdb, 0xdc); else if (c === 0xdb) body.push(0xdb, 0xdd); else body.push(c);
  }
  return Buffer.from([0xc0, 0x00, ...body, 0xc0]);
}

async function main() {
  const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox', '--disable-gpu']});
  try {
    const only = process.env.BENCH_ONLY || '1234';
    if (only.includes('1')) {
    // 1. Page ready.
    const cap = path.resolve(new URL('../../data/demo/traffic.cap', import.meta.url).pathname);
    const demo = await station('ready', `sim:${cap},speed=20`);
    await pause(8000);  // let the demonstration's stations come in
    const ready = [];
    for (let i = 0; i < 7; i++) {
      const page = await browser.newPage();
      const t0 = Date.now();
      await page.goto(demo.base + '/');
      await page.waitForFunction(() => document.body.dataset.ready === 'yes' &&
        document.querySelectorAll('#map-marks li').length > 0, {polling: 'mutation'});
      ready.push(Date.now() - t0);
      await page.close();
    }
    console.log(`page ready: median ${median(ready)} ms (of ${ready.join(', ')}) (goal < 300 ms)`);

    }
    if (only.includes('2')) {
    // 2. Heard to shown, through a KISS TNC on TCP.
    let tnc = null;
    const kport = await freePort();
    const server = net.createServer((sock) => { tnc = sock; sock.on('data', () => {}); });
    await new Promise((r) => server.listen(kport, '127.0.0.1', r));
    const k = await station('latency', `kiss-tcp:127.0.0.1:${kport}`);
    while (!tnc) await pause(20);
    const page = await browser.newPage();
    await page.goto(k.base + '/');
    await page.waitForFunction(() => document.body.dataset.ready === 'yes');
    await page.evaluate(() => {
      window.seen = {};
      new MutationObserver(() => {
        for (const li of document.querySelectorAll('#map-marks li'))
          if (!(li.dataset.call in window.seen)) window.seen[li.dataset.call] = Date.now();
      }).observe(document.getElementById('map-marks'), {childList: true});
    });
    await pause(1500);
    const lat = [];
    for (let i = 0; i < 20; i++) {
      const call = 'W' + (i % 10) + 'LT' + String.fromCharCode(65 + i);
      const t0 = Date.now();
      tnc.write(kissFrame(call, `!39${String(10 + i).padStart(2, '0')}.00N/07620.00W-bench ${i}`));
      let at;
      while (!(at = await page.evaluate((c) => window.seen[c], call))) await pause(5);
      lat.push(at - t0);
      await pause(300);
    }
    console.log(`heard to shown: ${lat.join(", ")}`);
    console.log(`heard to shown: median ${median(lat)} ms, most ${Math.max(...lat)} ms (goal < 100 ms)`);
    await page.close();
    k.child.kill('SIGTERM');
    server.close();

    }
    if (only.includes('3')) {
    // 3. Five open pages at 100 packets a second.
    const busy = await station('busy', 'sim:gen,seed=3,stations=60,rate=6000');
    const pid = busy.child.pid;
    await pause(5000);
    const measure = async (s) => {
      const c0 = cpuSeconds(pid), t0 = Date.now();
      await pause(s * 1000);
      return (cpuSeconds(pid) - c0) / ((Date.now() - t0) / 1000);
    };
    const cpu0 = await measure(20), mem0 = rssMb(pid);
    const pages = [];
    for (let i = 0; i < 5; i++) {
      const p = await browser.newPage();
      await p.goto(busy.base + '/');
      pages.push(p);
    }
    await pause(5000);
    const cpu5 = await measure(20), mem5 = rssMb(pid);
    console.log(`no page: ${(100 * cpu0).toFixed(2)}% of a core, ${mem0.toFixed(1)} MB; ` +
      `five pages: ${(100 * cpu5).toFixed(2)}% of a core, ${mem5.toFixed(1)} MB; ` +
      `more: ${(100 * (cpu5 - cpu0)).toFixed(2)}% of a core (goal < 2%), ${(mem5 - mem0).toFixed(1)} MB (goal < 10 MB)`);
    }
    if (only.includes('4')) {
    // 4. A flood of connections and a client that sends a header a byte a
    // second, while the station goes on: its screenshot (SIGUSR1) and intake.
    const cap4 = path.resolve(new URL('../../data/demo/traffic.cap', import.meta.url).pathname);
    const f = await station('flood', `sim:${cap4},speed=20`);
    let out = '';
    f.child.stdout.on('data', (d) => { out += d; });
    const socks = [];
    for (let i = 0; i < 1000; i++) {
      const c = net.connect(f.port, '127.0.0.1');
      c.on('error', () => {});
      socks.push(c);
    }
    const slow = net.connect(f.port, '127.0.0.1');
    slow.on('error', () => {});
    const header = 'GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ' + 'a'.repeat(30);
    let at = 0;
    const drip = setInterval(() => { if (at < header.length) slow.write(header[at++]); }, 1000);
    await pause(3000);
    const shots = [];
    for (let i = 0; i < 5; i++) {
      out = '';
      const t0 = Date.now();
      f.child.kill('SIGUSR1');
      while (!out.includes('screenshot written')) await pause(5);
      shots.push(Date.now() - t0);
      await pause(1000);
    }
    const file = out.match(/screenshot written to (\S+)/)[1];
    const heard = fs.readFileSync(file.replace(/\.png$/, '.txt'), 'utf8');
    console.log(`during 1000 connections and a slow header: screenshots in ${shots.join(', ')} ms; ` +
      `the screen still shows traffic: ${/[A-Z0-9]{3,}/.test(heard)}`);
    clearInterval(drip);
    for (const c of socks) c.destroy();
    slow.destroy();
    const t0 = Date.now();
    let ok = false;
    while (!ok && Date.now() - t0 < 60000) {
      ok = await fetch(f.base + '/api/status').then((r) => r.ok).catch(() => false);
      if (!ok) await pause(100);
    }
    console.log(`after the flood the page answers again in ${Date.now() - t0} ms: ${ok}`);
    }
  } finally {
    await browser.close();
    for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
    fs.rmSync(tmp, {recursive: true, force: true});
  }
}
await main();
