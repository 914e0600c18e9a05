'use strict';
// The map: the station's own map lines and labels, and the stations and
// objects of its POSITS table drawn with the station's own symbol shapes and
// colours, on a canvas that pans and zooms by mouse, wheel and touch.
// Everything that came from a packet is drawn as canvas text or put into
// the page with textContent.
(function () {
  const SIDE = 2 * 64 + 1;  // a symbol's drawing reaches 56 pixels from its point
  const MID = 64;

  const m = {
    canvas: null, ctx: null, marks: null,
    view: {lat: 39, lon: -76.5, scale: 200},
    home: null,
    positions: [], own: null, features: [], symbols: {}, aspect: 0.7291667,
    palette: ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
      '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'],
    selected: null, track: [], onSelect: null,
    cache: new Map(), pending: false,
  };

  // --- the station's drawing primitives, on a small grid of palette indices ---
  function grid() { return {px: new Int8Array(SIDE * SIDE).fill(-1)}; }
  function set(g, x, y, c) {
    x += MID; y += MID;
    if (x >= 0 && y >= 0 && x < SIDE && y < SIDE) g.px[y * SIDE + x] = c;
  }
  function get(g, x, y) {
    x += MID; y += MID;
    if (x < 0 || y < 0 || x >= SIDE || y >= SIDE) return -2;
    return g.px[y * SIDE + x];
  }
  function line(g, x1, y1, x2, y2, c) {
    let dx = Math.abs(x2 - x1), dy = -Math.abs(y2 - y1);
    const sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    let err = dx + dy;
    for (;;) {
      set(g, x1, y1, c);
      if (x1 === x2 && y1 === y2) return;
      const e2 = 2 * err;
      if (e2 >= dy) { err += dy; x1 += sx; }
      if (e2 <= dx) { err += dx; y1 += sy; }
    }
  }
  function fold(a) {
    a = Math.abs(a) % (2 * Math.PI);
    return a;
  }
  function circle(g, cx, cy, r, c, start, end) {
    const ry = Math.round(r * m.aspect);
    const s = fold(start || 0), e = fold(end || 0);
    const whole = s === e;
    const steps = Math.max(16, Math.ceil(r * 8));
    for (let i = 0; i < steps; ++i) {
      const t = (2 * Math.PI * i) / steps;
      if (!whole && !(s < e ? (t >= s && t <= e) : (t >= s || t <= e))) continue;
      set(g, cx + Math.round(r * Math.cos(t)), cy - Math.round(ry * Math.sin(t)), c);
    }
  }
  function paint(g, x, y, c) {
    const stack = [[x, y]];
    while (stack.length) {
      const [px, py] = stack.pop();
      const here = get(g, px, py);
      if (here === -2 || here === c) continue;
      set(g, px, py, c);
      stack.push([px + 1, py], [px - 1, py], [px, py + 1], [px, py - 1]);
    }
  }

  // A symbol in a colour, as an offscreen canvas of its pixels.
  function symbolImage(sym, colour) {
    const key = sym + '/' + colour;
    if (m.cache.has(key)) return m.cache.get(key);
    const g = grid();
    for (const [kind, x1, y1, x2, y2, a, b, shapeColour] of (m.symbols[sym] || [])) {
      const c = shapeColour < 0 ? colour : shapeColour;
      if (kind === 'L') line(g, x1, y1, x2, y2, c);
      else if (kind === 'B') { line(g, x1, y1, x2, y1, c); line(g, x2, y1, x2, y2, c);
        line(g, x2, y2, x1, y2, c); line(g, x1, y2, x1, y1, c); }
      else if (kind === 'F') {
        for (let y = Math.min(y1, y2); y <= Math.max(y1, y2); ++y)
          for (let x = Math.min(x1, x2); x <= Math.max(x1, x2); ++x) set(g, x, y, c);
      }
      else if (kind === 'C') circle(g, x1, y1, x2, c, 0, 0);
      else if (kind === 'A') circle(g, x1, y1, x2, c, a, b);
      else if (kind === 'P') paint(g, x1, y1, c);
    }
    const cv = document.createElement('canvas');
    cv.width = SIDE; cv.height = SIDE;
    const cx = cv.getContext('2d');
    const img = cx.createImageData(SIDE, SIDE);
    for (let i = 0; i < SIDE * SIDE; ++i) {
      const c = g.px[i];
      if (c < 0) continue;
      const hex = m.palette[c] || '#ffffff';
      img.data[i * 4] = parseInt(hex.substr(1, 2), 16);
      img.data[i * 4 + 1] = parseInt(hex.substr(3, 2), 16);
      img.data[i * 4 + 2] = parseInt(hex.substr(5, 2), 16);
      img.data[i * 4 + 3] = 255;
    }
    cx.putImageData(img, 0, 0);
    m.cache.set(key, cv);
    return cv;
  }

  // --- projection ---
  function size() {
    return {w: m.canvas.clientWidth, h: m.canvas.clientHeight};
  }
  function project(lat, lon) {
    const {w, h} = size();
    const k = Math.cos((m.view.lat * Math.PI) / 180);
    return [w / 2 + (lon - m.view.lon) * k * m.view.scale, h / 2 - (lat - m.view.lat) * m.view.scale];
  }
  function unproject(x, y) {
    const {w, h} = size();
    const k = Math.cos((m.view.lat * Math.PI) / 180);
    return [m.view.lat - (y - h / 2) / m.view.scale, m.view.lon + (x - w / 2) / (k * m.view.scale)];
  }
  // Where a station moving `degrees` for `nm` nautical miles gets to.
  function along(lat, lon, degrees, nm) {
    const d = nm / 60, t = (degrees * Math.PI) / 180;
    const k = Math.cos((lat * Math.PI) / 180) || 1;
    return [lat + d * Math.cos(t), lon + (d * Math.sin(t)) / k];
  }
  // The station's range figure for this view (|dLat| <= R / 55 on its screen).
  function range() { return (size().h / 2 / m.view.scale) * 55; }

  // --- drawing ---
  function draw() {
    m.pending = false;
    const dpr = window.devicePixelRatio || 1;
    const {w, h} = size();
    if (m.canvas.width !== Math.round(w * dpr) || m.canvas.height !== Math.round(h * dpr)) {
      m.canvas.width = Math.round(w * dpr);
      m.canvas.height = Math.round(h * dpr);
    }
    const c = m.ctx;
    c.setTransform(dpr, 0, 0, dpr, 0, 0);
    c.fillStyle = '#000';
    c.fillRect(0, 0, w, h);
    c.lineWidth = 1;
    const R = range();
    for (const f of m.features) {
      const g = f.geometry;
      if (g.type === 'LineString') {
        c.strokeStyle = m.palette[f.properties.colour] || '#aaaaaa';
        c.beginPath();
        g.coordinates.forEach(([lon, lat], i) => {
          const [x, y] = project(lat, lon);
          if (i === 0) c.moveTo(x, y); else c.lineTo(x, y);
        });
        c.stroke();
      } else if (g.type === 'Point' && f.properties.label && R <= f.properties.max_range) {
        const [x, y] = project(g.coordinates[1], g.coordinates[0]);
        c.fillStyle = '#aaaaaa';
        c.font = '12px monospace';
        c.fillText(f.properties.label, x, y);
      }
    }
    if (m.track.length > 1) {
      c.strokeStyle = '#ffff55';
      c.setLineDash([4, 3]);
      c.beginPath();
      m.track.forEach((p, i) => {
        const [x, y] = project(p.lat, p.lon);
        if (i === 0) c.moveTo(x, y); else c.lineTo(x, y);
      });
      c.stroke();
      c.setLineDash([]);
    }
    const marks = [];
    c.imageSmoothingEnabled = false;
    for (const s of m.positions) {
      if (s.kind === 'killed') continue;
      let colour = m.palette[s.colour] || '#ffffff', colourIndex = s.colour;
      let [x, y] = project(s.lat, s.lon);
      let lat = s.lat, lon = s.lon;
      if (s.dead_reckoning_nm > 0 && s.course !== null && s.course !== undefined) {
        // As the station plots it: a grey line from the report (a ring there)
        // to where the station has got to by now, drawn there in light cyan.
        [lat, lon] = along(s.lat, s.lon, s.course, s.dead_reckoning_nm);
        const [dx, dy] = project(lat, lon);
        c.strokeStyle = m.palette[7];
        c.beginPath(); c.arc(x, y, 3, 0, 2 * Math.PI); c.stroke();
        c.beginPath(); c.moveTo(x, y); c.lineTo(dx, dy); c.stroke();
        [x, y] = [dx, dy];
        colourIndex = 11;
        colour = m.palette[11];
      }
      if (s.course !== null && s.course !== undefined && s.speed) {
        const [tlat, tlon] = along(lat, lon, s.course, Math.max(s.speed / 4, R / 40));
        const [tx, ty] = project(tlat, tlon);
        c.strokeStyle = colour;
        c.beginPath(); c.moveTo(x, y); c.lineTo(tx, ty); c.stroke();
      }
      if (s.df_bearing !== null && s.df_bearing !== undefined) {
        const [blat, blon] = along(s.lat, s.lon, s.df_bearing, 4 * R);
        const [bx, by] = project(blat, blon);
        c.strokeStyle = colour;
        c.setLineDash([6, 4]);
        c.beginPath(); c.moveTo(x, y); c.lineTo(bx, by); c.stroke();
        c.setLineDash([]);
      }
      const img = symbolImage(s.symbol, colourIndex);
      // As large against the map as on the station's 640x350 screen, within reason.
      const k = Math.min(2, Math.max(1, h / 350)), sy = k / m.aspect;
      c.drawImage(img, x - MID * k, y - MID * sy, SIDE * k, SIDE * sy);
      if (s.own || s.call === m.selected) {
        c.strokeStyle = s.own ? '#ffffff' : '#55ffff';
        c.beginPath(); c.arc(x, y, 14, 0, 2 * Math.PI); c.stroke();
      }
      c.fillStyle = colour;
      c.font = '12px monospace';
      c.fillText(s.call, x + 12, y - 6);
      marks.push({s, x, y});
    }
    // The same, readable by tools and screen readers.
    const items = marks.map(({s, x, y}) => {
      const li = document.createElement('li');
      li.dataset.call = s.call;
      li.dataset.lat = String(s.lat);
      li.dataset.lon = String(s.lon);
      li.dataset.x = x.toFixed(1);
      li.dataset.y = y.toFixed(1);
      li.textContent = s.call + ' at ' + s.lat.toFixed(4) + ', ' + s.lon.toFixed(4);
      return li;
    });
    m.marks.replaceChildren(...items);
    m.canvas.dataset.drawn = String(Number(m.canvas.dataset.drawn || 0) + 1);
  }
  function redraw() {
    if (m.pending) return;
    m.pending = true;
    requestAnimationFrame(draw);
  }

  // --- pan, zoom, select ---
  function zoomAt(factor, x, y) {
    const [lat, lon] = unproject(x, y);
    m.view.scale = Math.min(2e6, Math.max(2, m.view.scale * factor));
    const [lat2, lon2] = unproject(x, y);
    m.view.lat += lat - lat2;
    m.view.lon += lon - lon2;
    redraw();
  }
  function hit(x, y) {
    let best = null, bestD = 16 * 16;
    for (const s of m.positions) {
      const [sx, sy] = project(s.lat, s.lon);
      const d = (sx - x) ** 2 + (sy - y) ** 2;
      if (d < bestD) { bestD = d; best = s; }
    }
    return best;
  }
  function attach() {
    const pointers = new Map();
    let moved = false, pinch = 0;
    const cv = m.canvas;
    const at = (e) => { const r = cv.getBoundingClientRect(); return [e.clientX - r.left, e.clientY - r.top]; };
    cv.addEventListener('pointerdown', (e) => {
      cv.setPointerCapture(e.pointerId);
      pointers.set(e.pointerId, at(e));
      moved = false;
      if (pointers.size === 2) {
        const [a, b] = [...pointers.values()];
        pinch = Math.hypot(a[0] - b[0], a[1] - b[1]);
      }
    });
    cv.addEventListener('pointermove', (e) => {
      if (!pointers.has(e.pointerId)) return;
      const [x, y] = at(e);
      const [px, py] = pointers.get(e.pointerId);
      pointers.set(e.pointerId, [x, y]);
      if (pointers.size === 1) {
        if (Math.abs(x - px) + Math.abs(y - py) > 0) moved = true;
        const k = Math.cos((m.view.lat * Math.PI) / 180);
        m.view.lon -= (x - px) / (k * m.view.scale);
        m.view.lat += (y - py) / m.view.scale;
        redraw();
      } else if (pointers.size === 2) {
        moved = true;
        const [a, b] = [...pointers.values()];
        const d = Math.hypot(a[0] - b[0], a[1] - b[1]);
        if (pinch > 0) zoomAt(d / pinch, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
        pinch = d;
      }
    });
    const up = (e) => {
      if (pointers.size === 1 && !moved) {
        const [x, y] = at(e);
        const s = hit(x, y);
        if (s && m.onSelect) m.onSelect(s.call);
      }
      pointers.delete(e.pointerId);
      if (pointers.size < 2) pinch = 0;
    };
    cv.addEventListener('pointerup', up);
    cv.addEventListener('pointercancel', (e) => pointers.delete(e.pointerId));
    cv.addEventListener('wheel', (e) => {
      e.preventDefault();
      const [x, y] = at(e);
      zoomAt(Math.exp(-e.deltaY / 400), x, y);
    }, {passive: false});
    window.addEventListener('resize', redraw);
  }

  window.TekoMap = {
    init(canvas, marks, onSelect) {
      m.canvas = canvas;
      m.ctx = canvas.getContext('2d');
      m.marks = marks;
      m.onSelect = onSelect;
      attach();
      redraw();
    },
    setPositions(data) {
      m.positions = data.positions;
      m.own = data.own;
      if (!m.home) {
        // The station's own view: its centre and range.
        const h = Math.max(100, size().h);
        m.home = {lat: data.view.lat, lon: data.view.lon, scale: h / 2 / Math.max(data.view.range / 55, 0.01)};
        Object.assign(m.view, m.home);
      }
      redraw();
    },
    setFeatures(geojson) { m.features = geojson.features || []; redraw(); },
    setSymbols(data) { m.symbols = data.symbols; m.aspect = data.aspect || m.aspect; m.cache.clear(); redraw(); },
    setPalette(p) { m.palette = p; m.cache.clear(); redraw(); },
    select(call) { m.selected = call; redraw(); },
    setTrack(points) { m.track = points; redraw(); },
    centerOn(lat, lon) { m.view.lat = lat; m.view.lon = lon; redraw(); },
    zoom(factor) { const {w, h} = size(); zoomAt(factor, w / 2, h / 2); },
    home() { if (m.home) Object.assign(m.view, m.home); redraw(); },
    project,
    redraw,
  };
})();
