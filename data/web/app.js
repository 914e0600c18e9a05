'use strict';
// The station's page: reads the JSON API, listens to the event stream and
// redraws what changed. Text from packets only ever goes in as textContent.
(function () {
  const $ = (id) => document.getElementById(id);
  const state = {positions: null, stations: null, messages: null, status: null,
    selected: null, sort: {posits: ['heard', -1], latest: ['heard', -1]}, screenShown: false};

  async function getJSON(path) {
    const res = await fetch(path, {cache: 'no-store'});
    if (res.status === 401) { location.replace('/login'); throw new Error('login'); }
    if (!res.ok) throw new Error(path + ': ' + res.status);
    return res.json();
  }
  async function postJSON(path, body) {
    const res = await fetch(path, {method: 'POST', headers: {'Content-Type': 'application/json'},
      body: JSON.stringify(body)});
    const data = await res.json().catch(() => ({}));
    return {ok: res.ok, status: res.status, data};
  }
  function cell(tr, text, cls) {
    const td = document.createElement('td');
    td.textContent = text === null || text === undefined ? '' : String(text);
    if (cls) td.className = cls;
    tr.appendChild(td);
    return td;
  }

  // --- distance and bearing from the own station ---
  function distanceBearing(lat, lon) {
    const own = state.positions && state.positions.own;
    if (!own) return [null, null];
    const r = Math.PI / 180;
    const dlat = (lat - own.lat) * r, dlon = (lon - own.lon) * r;
    const a = Math.sin(dlat / 2) ** 2 + Math.cos(own.lat * r) * Math.cos(lat * r) * Math.sin(dlon / 2) ** 2;
    const nm = 2 * Math.asin(Math.min(1, Math.sqrt(a))) * 3440.065;
    const y = Math.sin(dlon) * Math.cos(lat * r);
    const x = Math.cos(own.lat * r) * Math.sin(lat * r) - Math.sin(own.lat * r) * Math.cos(lat * r) * Math.cos(dlon);
    const brg = (Math.atan2(y, x) / r + 360) % 360;
    return [Math.round(nm * 10) / 10, Math.round(brg)];
  }

  // --- tabs ---
  function showTab(name) {
    for (const b of document.querySelectorAll('nav button'))
      b.setAttribute('aria-selected', String(b.dataset.tab === name));
    for (const s of document.querySelectorAll('.tab'))
      s.classList.toggle('shown', s.id === 'tab-' + name);
    state.screenShown = name === 'screen';
    if (state.screenShown) refreshScreen();
    if (name === 'map') TekoMap.redraw();
    history.replaceState(null, '', '#' + name);
  }

  // --- lists ---
  function matches(row, q) {
    if (!q) return true;
    q = q.toLowerCase();
    return Object.values(row).some((v) => v !== null && typeof v !== 'object' && String(v).toLowerCase().includes(q));
  }
  function sorted(rows, [key, dir]) {
    return rows.slice().sort((a, b) => {
      const x = a[key], y = b[key];
      if (x === y) return 0;
      if (x === null || x === undefined) return 1;
      if (y === null || y === undefined) return -1;
      return (x < y ? -1 : 1) * dir;
    });
  }
  function markSort(table, [key, dir]) {
    for (const th of table.querySelectorAll('th')) {
      th.classList.toggle('sorted-up', th.dataset.key === key && dir > 0);
      th.classList.toggle('sorted-down', th.dataset.key === key && dir < 0);
    }
  }
  function positRows() {
    if (!state.positions) return [];
    const packets = new Map();
    for (const s of (state.stations ? state.stations.stations : []))
      packets.set(s.call, s.hours.reduce((n, h) => n + h.count, 0));
    return state.positions.positions.map((p) => {
      const [distance, bearing] = p.own ? [null, null] : distanceBearing(p.lat, p.lon);
      return Object.assign({}, p, {distance, bearing, packets: packets.get(p.call)});
    });
  }
  function renderLists() {
    const q = $('search').value.trim();
    const pt = $('posits');
    const pbody = document.createElement('tbody');
    for (const p of sorted(positRows().filter((r) => matches(r, q)), state.sort.posits)) {
      const tr = document.createElement('tr');
      tr.dataset.call = p.call;
      if (p.call === state.selected) tr.className = 'selected';
      cell(tr, p.call); cell(tr, p.heard); cell(tr, p.kind);
      cell(tr, p.lat.toFixed(4)); cell(tr, p.lon.toFixed(4));
      cell(tr, p.course); cell(tr, p.speed); cell(tr, p.distance); cell(tr, p.bearing);
      cell(tr, p.comment);
      pbody.appendChild(tr);
    }
    pt.replaceChild(pbody, pt.tBodies[0]);
    markSort(pt, state.sort.posits);
    const lt = $('latest');
    const lbody = document.createElement('tbody');
    const latest = state.stations ? state.stations.stations.map((s) =>
      Object.assign({}, s, {packets: s.hours.reduce((n, h) => n + h.count, 0)})) : [];
    for (const s of sorted(latest.filter((r) => matches(r, q)), state.sort.latest)) {
      const tr = document.createElement('tr');
      tr.dataset.call = s.call;
      if (s.call === state.selected) tr.className = 'selected';
      cell(tr, s.call); cell(tr, s.heard); cell(tr, s.text); cell(tr, s.header); cell(tr, s.packets);
      lbody.appendChild(tr);
    }
    lt.replaceChild(lbody, lt.tBodies[0]);
    markSort(lt, state.sort.latest);
  }
  function sortBy(table, which) {
    table.tHead.addEventListener('click', (e) => {
      const key = e.target.dataset.key;
      if (!key) return;
      const [k, dir] = state.sort[which];
      state.sort[which] = [key, k === key ? -dir : 1];
      renderLists();
    });
    table.addEventListener('click', (e) => {
      const tr = e.target.closest('tbody tr');
      if (tr) select(tr.dataset.call, true);
    });
  }

  // --- details of one station ---
  function detail(dl, name, value) {
    if (value === null || value === undefined || value === '') return;
    const dt = document.createElement('dt');
    dt.textContent = name;
    const dd = document.createElement('dd');
    dd.textContent = String(value);
    dl.append(dt, dd);
  }
  async function select(call, showOnMap) {
    state.selected = call;
    TekoMap.select(call);
    renderDetails();
    renderLists();
    const p = state.positions && state.positions.positions.find((x) => x.call === call);
    if (showOnMap) {
      showTab('map');
      if (p) TekoMap.centerOn(p.lat, p.lon);
    }
    try {
      const [t, b] = await Promise.all([getJSON('/api/track?call=' + encodeURIComponent(call)),
        getJSON('/api/beacons?call=' + encodeURIComponent(call))]);
      if (state.selected !== call) return;
      TekoMap.setTrack(t.track);
      $('details-beacons').textContent = b.beacons.join('\n') || '(none in the log)';
    } catch (e) { /* the track and the log are extra */ }
  }
  function renderDetails() {
    const call = state.selected;
    const box = $('details');
    if (!call) { box.hidden = true; return; }
    const p = state.positions && state.positions.positions.find((x) => x.call === call);
    const s = state.stations && state.stations.stations.find((x) => x.call === call);
    box.hidden = false;
    $('details-call').textContent = call;
    const dl = $('details-list');
    dl.replaceChildren();
    if (p) {
      detail(dl, 'Kind', p.kind);
      detail(dl, 'Position', p.lat.toFixed(4) + ', ' + p.lon.toFixed(4));
      detail(dl, 'Heard', p.heard);
      detail(dl, 'Report', p.report);
      detail(dl, 'Symbol', p.table + p.symbol);
      if (p.course !== null) detail(dl, 'Course/speed', p.course + '\u00b0 / ' + p.speed + ' kn');
      if (p.df_bearing !== undefined) detail(dl, 'DF bearing', p.df_bearing + '\u00b0, NRQ ' + p.df_quality);
      if (p.kind === 'weather') {
        detail(dl, 'Weather', weather(p.comment));
        detail(dl, 'Report', p.comment);
      } else {
        detail(dl, 'Comment', p.comment);
      }
      if (!p.own) {
        const [d, b] = distanceBearing(p.lat, p.lon);
        detail(dl, 'From here', d + ' nm at ' + b + '\u00b0');
      }
    }
    if (s) {
      detail(dl, 'Last beacon', s.text);
      detail(dl, 'Heard through', s.header);
    }
    const records = [];
    if (p) records.push('POSITS  ' + p.record);
    if (s) records.push('LATEST  ' + s.call + ' ' + s.heard + ' ' + s.text);
    $('details-records').textContent = records.join('\n');
  }

  // The weather fields after the weather symbol: wind direction/speed, then
  // gust, temperature, rain and the rest, each a letter and its figures.
  function weather(t) {
    const out = [];
    const wind = t.match(/^(\d{3})\/(\d{3})/);
    if (wind) out.push('wind ' + Number(wind[1]) + '\u00b0 at ' + Number(wind[2]) + ' mph');
    const fields = {g: ['gusts', ' mph', 1], t: ['temperature', ' \u00b0F', 1], r: ['rain last hour', ' in', 0.01],
      p: ['rain 24 h', ' in', 0.01], P: ['rain since midnight', ' in', 0.01], h: ['humidity', '%', 1],
      b: ['pressure', ' hPa', 0.1]};
    for (const m of t.matchAll(/([gtrpPhb])(-?\d{2,5})/gi)) {
      const f = fields[m[1] === 'P' ? 'P' : m[1].toLowerCase()];
      if (f) out.push(f[0] + ' ' + Math.round(Number(m[2]) * f[2] * 100) / 100 + f[1]);
    }
    return out.join(', ');
  }

  // --- messages ---
  function renderMessages() {
    const m = state.messages;
    if (!m) return;
    const out = document.createElement('tbody');
    for (const l of m.out) {
      const tr = document.createElement('tr');
      cell(tr, l.number); cell(tr, l.to); cell(tr, l.text);
      let st = l.state;
      if (l.state === 'waiting') st = l.held_back ? 'waiting behind an earlier line' :
        'waiting, next send in ' + Math.round(l.next_send_in) + ' s';
      cell(tr, st, 'state-' + l.state);
      out.appendChild(tr);
    }
    $('out-lines').replaceChild(out, $('out-lines').tBodies[0]);
    const inb = document.createElement('tbody');
    for (const l of m.in) {
      const tr = document.createElement('tr');
      cell(tr, l.from); cell(tr, l.text);
      inb.appendChild(tr);
    }
    $('in-lines').replaceChild(inb, $('in-lines').tBodies[0]);
    $('mail').textContent = m.mail.join('\n');
  }

  // --- status ---
  function renderStatus() {
    const s = state.status;
    if (!s) return;
    $('own-call').textContent = s.call || 'TEKO';
    $('heard-time').textContent = s.heard_time;
    const body = document.createElement('tbody');
    for (const p of s.ports) {
      const tr = document.createElement('tr');
      cell(tr, p.name); cell(tr, p.use); cell(tr, p.backend);
      cell(tr, p.open ? 'connected' : (p.backend ? 'lost, retrying' : 'not used'));
      body.appendChild(tr);
    }
    $('ports').replaceChild(body, $('ports').tBodies[0]);
    const dl = $('togo');
    dl.replaceChildren();
    const fmt = (v) => (v === null ? '\u2014' : Math.round(v) + ' s');
    detail(dl, 'Beacon', fmt(s.togo.beacon));
    detail(dl, 'Position report', fmt(s.togo.report));
    detail(dl, 'Objects', fmt(s.togo.objects));
    detail(dl, 'Messages', fmt(s.togo.messages));
    detail(dl, 'Transmit', s.togo.transmit_enabled ? 'on' : 'off');
    const most = Math.max(1, ...s.hours.map((h) => h.packets));
    const bars = s.hours.slice().reverse().map((h) => {
      const d = document.createElement('div');
      d.style.height = (100 * h.packets / most) + '%';
      d.title = h.hour + ':00 \u2014 ' + h.packets + ' packets';
      const label = document.createElement('span');
      label.textContent = String(h.hour);
      d.appendChild(label);
      return d;
    });
    $('hours').replaceChildren(...bars);
  }

  // --- screen and keys ---
  let screenUrl = null, screenBusy = false, screenAgain = false;
  async function refreshScreen() {
    if (screenBusy) { screenAgain = true; return; }
    screenBusy = true;
    try {
      const res = await fetch('/api/screen.png', {cache: 'no-store'});
      if (res.ok) {
        const blob = await res.blob();
        const url = URL.createObjectURL(blob);
        $('screen').src = url;
        $('screen').png = blob;  // the bytes shown, for saving them
        if (screenUrl) URL.revokeObjectURL(screenUrl);
        screenUrl = url;
        $('screen').dataset.version = String(Number($('screen').dataset.version || 0) + 1);
      }
    } finally {
      screenBusy = false;
      if (screenAgain) { screenAgain = false; refreshScreen(); }
    }
  }
  const named = {Enter: '{Enter}', Escape: '{Esc}', Tab: '{Tab}', Backspace: '{Backspace}',
    ArrowUp: '{Up}', ArrowDown: '{Down}', ArrowLeft: '{Left}', ArrowRight: '{Right}',
    PageUp: '{PgUp}', PageDown: '{PgDn}', Home: '{Home}', End: '{End}', Insert: '{Ins}', Delete: '{Del}'};
  function keyText(e) {
    if (/^F([1-9]|10)$/.test(e.key)) return '{' + e.key + '}';
    if (named[e.key]) return named[e.key];
    if (e.key.length === 1 && /[a-z]/i.test(e.key) && (e.ctrlKey || e.altKey))
      return '{' + (e.ctrlKey ? 'Ctrl-' : 'Alt-') + e.key.toUpperCase() + '}';
    if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) return e.key === '{' ? '{{' : e.key;
    return null;
  }
  let keyQueue = '', keySending = false;
  async function typeKeys(keys) {
    keyQueue += keys;
    if (keySending) return;
    keySending = true;
    while (keyQueue) {
      const k = keyQueue;
      keyQueue = '';
      await postJSON('/api/keys', {keys: k});
    }
    keySending = false;
  }

  // --- live ---
  async function refresh(what) {
    try {
      if (what === 'stations') {
        const [positions, stations] = await Promise.all([getJSON('/api/positions'), getJSON('/api/stations')]);
        state.positions = positions;
        state.stations = stations;
        TekoMap.setPositions(positions);
        renderLists();
        renderDetails();
        document.body.dataset.stationsAt = String(performance.now());
      } else if (what === 'messages') {
        state.messages = await getJSON('/api/messages');
        renderMessages();
      } else if (what === 'status') {
        state.status = await getJSON('/api/status');
        renderStatus();
      } else if (what === 'screen') {
        if (state.screenShown) refreshScreen();
      }
    } catch (e) {
      if (e.message !== 'login') console.warn(e.message);
    }
  }
  function listen() {
    const es = new EventSource('/api/events');
    es.addEventListener('hello', () => {
      $('live').classList.add('on');
      refresh('stations'); refresh('messages'); refresh('status');
    });
    for (const name of ['stations', 'messages', 'status', 'screen'])
      es.addEventListener(name, () => refresh(name));
    es.onerror = () => $('live').classList.remove('on');
  }

  async function start() {
    TekoMap.init($('map'), $('map-marks'), (call) => select(call, false));
    for (const b of document.querySelectorAll('nav button'))
      b.addEventListener('click', () => showTab(b.dataset.tab));
    $('zoom-in').addEventListener('click', () => TekoMap.zoom(1.5));
    $('zoom-out').addEventListener('click', () => TekoMap.zoom(1 / 1.5));
    $('zoom-home').addEventListener('click', () => TekoMap.home());
    $('details-close').addEventListener('click', () => { state.selected = null; TekoMap.select(null);
      TekoMap.setTrack([]); renderDetails(); renderLists(); });
    $('search').addEventListener('input', renderLists);
    sortBy($('posits'), 'posits');
    sortBy($('latest'), 'latest');
    $('send-form').addEventListener('submit', async (e) => {
      e.preventDefault();
      const r = await postJSON('/api/messages', {to: $('send-to').value, text: $('send-text').value});
      $('send-result').textContent = r.ok ? 'queued' : (r.data.error || ('refused: ' + r.status));
      if (r.ok) { $('send-text').value = ''; state.messages = r.data; renderMessages(); }
    });
    $('screen-wrap').addEventListener('keydown', (e) => {
      const k = keyText(e);
      if (k === null) return;
      e.preventDefault();
      typeKeys(k);
    });
    $('screen-wrap').addEventListener('click', () => $('screen-wrap').focus());
    $('screen-refresh').addEventListener('click', refreshScreen);
    $('keys-form').addEventListener('submit', (e) => {
      e.preventDefault();
      if ($('keys-text').value) typeKeys($('keys-text').value);
      $('keys-text').value = '';
    });
    for (const b of document.querySelectorAll('#keys-form button[data-key]'))
      b.addEventListener('click', () => typeKeys(b.dataset.key));
    const [palette, symbols, features] = await Promise.all(
      [getJSON('/api/palette'), getJSON('/api/symbols'), getJSON('/api/map')]);
    TekoMap.setPalette(palette);
    TekoMap.setSymbols(symbols);
    TekoMap.setFeatures(features);
    listen();
    const tab = location.hash.replace('#', '');
    showTab(['map', 'lists', 'messages', 'screen', 'status'].includes(tab) ? tab : 'map');
    document.body.dataset.ready = 'yes';
  }
  start();
})();
