// The station's web page in a real browser: headless Chromium driven by
// puppeteer-core against the real program on the simulated TNC.
//
//   node webtest.mjs BUILD_DIR [OUT_DIR]
//
// Every wait has a generous deadline and waits for what it checks (an
// element, a log line, a file); nothing sleeps for a fixed time and hopes.
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const build = path.resolve(process.argv[2] || '../../build');
const out = path.resolve(process.argv[3] || build);
const teko = path.join(build, 'teko');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const DEADLINE = 60000;
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'teko-webtest-'));
let failures = 0, passes = 0;
const children = [];

function check(ok, what, detail = '') {
  if (ok) { passes++; console.log('ok   ' + what); return; }
  failures++;
  console.log('FAIL ' + what + (detail ? ': ' + detail : ''));
}
async function until(what, test, ms = DEADLINE) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error('gave up waiting for ' + what);
    await new Promise((r) => setTimeout(r, 25));  // a poll step, not a wait for the outcome
  }
}
function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
}
// The station, demonstration data, on the simulated TNC replaying `capture` once.
async function station(name, capture, extra = [], simOptions = '') {
  const dir = path.join(tmp, name);
  fs.mkdirSync(dir, {recursive: true});
  const cap = path.join(dir, 'traffic.cap');
  fs.writeFileSync(cap, capture);
  const log = path.join(dir, 'tnc.log');
  const port = await freePort();
  const child = spawn(teko, ['--demo', '--headless', '--web', String(port),
    '--com1', `sim:${cap},once,log=${log}${simOptions}`, ...extra],
  {env: {...process.env, XDG_STATE_HOME: dir}, stdio: ['ignore', 'pipe', 'pipe']});
  children.push(child);
  const s = {child, port, log, dir, stdout: '', stderr: '', base: `http://127.0.0.1:${port}`};
  child.stdout.on('data', (d) => { s.stdout += d; });
  child.stderr.on('data', (d) => { s.stderr += d; });
  await until(name + ' to serve its page', () => s.stdout.includes('web page on http://') || s.child.exitCode !== null);
  if (child.exitCode !== null) throw new Error(name + ' ended: ' + s.stderr);
  s.runDir = (s.stdout.match(/demonstration runs in (\S+)/) || [])[1];
  return s;
}
const logText = (s) => (fs.existsSync(s.log) ? fs.readFileSync(s.log, 'latin1') : '');

const XSS_IMG = '<img src=x onerror=alert(1)>';
const XSS_SCRIPT = '</script><script>alert(2)</script>';
const capture = [
  '# what the simulated TNC hears in this test',
  '2\tW3WEB-9>TEKO,WIDE2*:!3912.34N/07623.45W>Web test station',
  `2.5\tW3XSS>TEKO:!3905.00N/07640.00W-${XSS_IMG}`,
  `3\tN3XSS>BEACON:${XSS_SCRIPT}`,
].join('\n') + '\n';

async function main() {
  // The cursor after three Right keys at the station's own keyboard.
  const keyed = path.join(tmp, 'keyed');
  fs.mkdirSync(keyed);
  fs.writeFileSync(path.join(keyed, 'none.cap'), '# nothing\n');
  const ref = spawnSync(teko, ['--demo', '--headless', '--com1', `sim:${keyed}/none.cap,once`,
    '--keys', '{Right}{Right}{Right}', '--keys-at', '3', '--key-delay', '0.3',
    '--screenshot', path.join(keyed, 'shot.png'), '--after', '6'],
  {env: {...process.env, XDG_STATE_HOME: keyed}, encoding: 'utf8'});
  const keyedRows = fs.readFileSync(path.join(keyed, 'shot.txt'), 'utf8').split('\n');
  check(ref.status === 0 && /Lon/.test(keyedRows[2]), 'the station moves its cursor by keys', keyedRows[2]);

  const s = await station('open', capture);
  const browser = await puppeteer.launch({executablePath: chromium, headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--window-size=1280,860']});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 800});
    const errors = [], dialogs = [], outside = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });
    page.on('request', (r) => {
      const u = r.url();
      if (!u.startsWith(s.base + '/') && !u.startsWith('blob:') && !u.startsWith('data:')) outside.push(u);
    });
    await page.goto(s.base + '/', {waitUntil: 'load'});
    await page.waitForSelector('body[data-ready="yes"]', {timeout: DEADLINE});

    // A station the TNC hears: on the map at its place, in the list, and its details.
    const mark = await page.waitForSelector('#map-marks li[data-call="W3WEB-9"]', {timeout: DEADLINE});
    const at = await mark.evaluate((li) => ({lat: +li.dataset.lat, lon: +li.dataset.lon, x: +li.dataset.x, y: +li.dataset.y}));
    const want = {lat: 39 + 12.34 / 60, lon: -(76 + 23.45 / 60)};
    check(Math.abs(at.lat - want.lat) < 1e-4 && Math.abs(at.lon - want.lon) < 1e-4,
      'the station heard is on the map at its position', JSON.stringify(at));
    const drawnAt = await page.evaluate((w) => TekoMap.project(w.lat, w.lon), want);
    check(Math.abs(drawnAt[0] - at.x) < 1 && Math.abs(drawnAt[1] - at.y) < 1, 'and drawn where that position is on the canvas');
    await page.click('nav button[data-tab="lists"]');
    const row = await page.waitForSelector('#posits tbody tr[data-call="W3WEB-9"]', {timeout: DEADLINE});
    const cells = await row.evaluate((tr) => [...tr.cells].map((c) => c.textContent));
    check(cells[0] === 'W3WEB-9' && cells[9] === 'Web test station', 'it is in the POSITS list', cells.join('|'));
    const apiPositions = await (await fetch(s.base + '/api/positions')).json();
    const record = apiPositions.positions.find((p) => p.call === 'W3WEB-9').record;
    await row.click();
    await page.waitForSelector('#details:not([hidden])');
    const details = await page.$eval('#details-records', (e) => e.textContent);
    check(details.includes(record) && record.includes('3912.34N/07623.45W>Web test station'),
      'its details show the record the station holds', details);
    const screenTxt = await (await fetch(s.base + '/api/screen.txt')).text();
    check(await page.$eval('#tab-map', (e) => e.classList.contains('shown')), 'a row shows its station on the map');

    // Panned and zoomed to the other side of the world, the page draws the
    // map of that place from the station's map list once the view settles.
    await page.evaluate(() => { TekoMap.centerOn(35.7, 139.7); for (let i = 0; i < 8; ++i) TekoMap.zoom(1.5); });
    await page.waitForSelector('#map[data-map="JAPAN.MAP"]', {timeout: DEADLINE});
    check(true, 'a view at Tokyo gets the map of Japan');

    // Texts from the air are shown as text and run nothing.
    await page.click('nav button[data-tab="lists"]');
    await page.waitForSelector('#posits tbody tr[data-call="W3XSS"]', {timeout: DEADLINE});
    await page.waitForSelector('#latest tbody tr[data-call="N3XSS"]', {timeout: DEADLINE});
    const xssCells = await page.evaluate(() => ({
      comment: document.querySelector('#posits tbody tr[data-call="W3XSS"]').cells[9].textContent,
      beacon: document.querySelector('#latest tbody tr[data-call="N3XSS"]').cells[2].textContent,
      imgs: document.querySelectorAll('main img:not(#screen)').length,
      scripts: document.scripts.length,
    }));
    check(xssCells.comment === XSS_IMG, 'a comment with markup shows as that text', xssCells.comment);
    check(xssCells.beacon === XSS_SCRIPT, 'a beacon that closes a script shows as that text', xssCells.beacon);
    check(xssCells.imgs === 0 && xssCells.scripts === 2, 'and no element came from them', JSON.stringify(xssCells));

    // A message from the page goes out as the S key's line, and its ack shows.
    // Once the station has told the TNC its call (its first beacon), as an
    // operator would wait for it before the first message.
    await until('the station to set up the TNC', () => logText(s).includes('MYCALL N0CALL'));
    await page.click('nav button[data-tab="messages"]');
    await page.type('#send-to', 'w3web-9');
    await page.type('#send-text', 'hello from the page');
    await page.click('#send-form button[type="submit"]');
    const line = 'W3WEB-9  :hello from the page{1\n';  // the log ends each line the station sends
    await until('the line on the TNC', () => logText(s).includes(line)).catch(async (e) => {
      console.log('the form said: ' + await page.$eval('#send-result', (o) => o.textContent));
      console.log('the TNC got: ' + JSON.stringify(logText(s).slice(-300)));
      throw e;
    });
    check(true, 'the message goes to the TNC as the S key sends it');
    await page.waitForFunction(() => {
      const st = document.querySelector('#out-lines tbody tr td.state-acknowledged');
      return st && st.parentElement.cells[1].textContent === 'W3WEB-9';
    }, {timeout: DEADLINE});
    check(true, 'its acknowledgement shows on the page');

    // The Screen tab shows the station's screen, byte for byte.
    await page.click('nav button[data-tab="screen"]');
    let same = false, tries = 0;
    while (!same && tries++ < 20) {
      const before = await page.$eval('#screen', (i) => Number(i.dataset.version || 0));
      s.stdout = '';
      s.child.kill('SIGUSR1');
      const shot = await until('the station\'s screenshot', () => (s.stdout.match(/screenshot written to (\S+)/) || [])[1]);
      // The page asks for the screen again when the station says it changed; ask once here too.
      await page.click('#screen-refresh');
      await page.waitForFunction((b) => Number(document.getElementById('screen').dataset.version || 0) > b, {timeout: DEADLINE}, before);
      const shown = Buffer.from(await page.evaluate(async () => {
        const b = await document.getElementById('screen').png.arrayBuffer();
        return [...new Uint8Array(b)];
      }));
      const saved = fs.readFileSync(shot);
      same = shown.equals(saved);
    }
    check(same, 'the Screen tab\'s picture is the station\'s own screenshot, byte for byte', 'tries ' + tries);

    // Keys typed on the page move the station's cursor as the keyboard's do.
    await page.focus('#screen-wrap');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    const row3 = await until('the cursor to move', async () => {
      const rows = (await (await fetch(s.base + '/api/screen.txt')).text()).split('\n');
      return rows[2] === keyedRows[2] ? rows[2] : null;
    });
    check(row3 === keyedRows[2], 'three Right keys on the page move the cursor as at the keyboard', row3);

    check(errors.length === 0, 'no console errors', errors.join(' / '));
    check(dialogs.length === 0, 'nothing ran: no dialog opened', dialogs.join(' / '));
    check(outside.length === 0, 'no request left the station', outside.join(' '));

    await page.close();

    // With a token: nothing without it, and no change from another site.
    const tokenFile = path.join(tmp, 'web-token.txt');
    const token = 'aa11bb22cc33dd44ee55ff6677889900aabbccdd';
    fs.writeFileSync(tokenFile, token + '\n', {mode: 0o600});
    const t = await station('token', capture, ['--web-token', tokenFile]);
    for (const p of ['/api/stations', '/api/positions', '/api/messages', '/api/status', '/api/screen.png', '/api/events']) {
      const r = await fetch(t.base + p);
      check(r.status === 401, 'without the token ' + p + ' answers 401', String(r.status));
    }
    const logBefore = logText(t);
    const refused = await fetch(t.base + '/api/messages', {method: 'POST', headers: {'Content-Type': 'application/json', Origin: t.base},
      body: JSON.stringify({to: 'W3WEB-9', text: 'no token'})});
    const typed = await fetch(t.base + '/api/keys', {method: 'POST', headers: {'Content-Type': 'application/json', Origin: t.base},
      body: JSON.stringify({keys: 'P'})});
    check(refused.status === 401 && typed.status === 401, 'a change without the token answers 401');
    const tp = await browser.newPage();
    tp.on('pageerror', (e) => errors.push(String(e)));
    await tp.goto(t.base + '/', {waitUntil: 'load'});
    await tp.waitForSelector('#login-form');
    check(true, 'the page asks for the token');
    await tp.type('#token', token);
    await Promise.all([tp.waitForNavigation(), tp.click('#login-form button')]);
    await tp.waitForSelector('body[data-ready="yes"]', {timeout: DEADLINE});
    const cookies = await tp.cookies();
    const c = cookies.find((k) => k.name === 'teko_token');
    check(c && c.httpOnly && c.sameSite === 'Strict', 'logging in keeps the token in an HttpOnly, SameSite=Strict cookie');
    const crossOrigin = await fetch(t.base + '/api/messages', {method: 'POST',
      headers: {'Content-Type': 'application/json', Origin: 'http://evil.example', Cookie: 'teko_token=' + token},
      body: JSON.stringify({to: 'W3WEB-9', text: 'from elsewhere'})});
    check(crossOrigin.status === 403, 'a cross-origin POST with the cookie is refused', String(crossOrigin.status));
    const fromPage = await tp.evaluate(async () => (await fetch('/api/messages', {method: 'POST',
      headers: {'Content-Type': 'application/json'}, body: JSON.stringify({to: 'W3WEB-9', text: 'from the page'})})).status);
    check(fromPage === 201, 'the same POST from the page itself is taken', String(fromPage));
    await until('the page\'s line on the TNC', () => logText(t).includes('W3WEB-9  :from the page{1\n'));
    const logAfter = logText(t);
    check(!logAfter.includes('no token') && !logAfter.includes('from elsewhere') && logAfter.startsWith(logBefore),
      'nothing refused reached the TNC');

    // The README's picture of the page: the demonstration's traffic, ten times as fast.
    const demoTraffic = fs.readFileSync(new URL('../../data/demo/traffic.cap', import.meta.url), 'utf8');
    const d = await station('demo', demoTraffic, [], ',speed=10');
    const dp = await browser.newPage();
    await dp.setViewport({width: 1280, height: 760});
    await dp.goto(d.base + '/', {waitUntil: 'load'});
    await dp.waitForSelector('body[data-ready="yes"]', {timeout: DEADLINE});
    await dp.waitForFunction(() => document.querySelectorAll('#map-marks li').length >= 16, {timeout: DEADLINE});
    const chosen = await dp.$eval('#map-marks li:nth-child(3)', (li) => li.dataset.call);
    await dp.click('nav button[data-tab="lists"]');
    await dp.click(`#posits tbody tr[data-call="${chosen}"]`);
    await dp.waitForSelector('#details:not([hidden])');
    await dp.screenshot({path: path.join(out, 'web-page.png')});
    check(true, 'a picture of the page is in ' + path.join(out, 'web-page.png'));
  } finally {
    await browser.close();
  }
}

try {
  await main();
} catch (e) {
  failures++;
  console.log('FAIL ' + e.message);
} finally {
  for (const c of children) if (c.exitCode === null) c.kill('SIGTERM');
  fs.rmSync(tmp, {recursive: true, force: true});
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
