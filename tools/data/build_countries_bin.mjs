#!/usr/bin/env node
// Builds map/assets/countries.bin ("TVMAP1") from Natural Earth admin-0 shapes (world-atlas,
// ISC) and country facts (world-countries, ODbL). Run by hand from the repository root:
//   node tools/data/build_countries_bin.mjs [OUT]
// Both packages are fetched with `npm pack` at the pinned versions into a temporary folder.
// The licences of both are kept beside this script.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const kAtlas = 'world-atlas@2.0.2';
const kFacts = 'world-countries@5.1.0';
const kOut = process.argv[2] ?? 'map/assets/countries.bin';

// Douglas-Peucker tolerance in degrees. At level 1 (the whole world in a 1600-pixel window) a
// degree is about 4.4 pixels, so 0.05 degrees stays well below a pixel; shared borders are
// simplified once per arc, so neighbours keep meeting exactly.
const kTolerance = 0.05;
// Rings that shrink below this many distinct points under simplification are dropped (islets).
const kMinRingPoints = 4;
// The map's seam: rings that cross this meridian are cut in two so that no outline spans it.
const kSeamLon = -170;
// Level 0 shows 190 degrees of longitude; in a 1000-pixel-wide map a world unit is about
// 1572 pixels. A country whose main land mass is smaller than this on both axes gets a dot.
const kDefaultScale = 1572;
const kSmallPixels = 6;
// A listed centre closer to the coast than this share of the deepest point's distance gives way
// to the deepest point, so that nodes do not sit on a shore.
const kCentreDepth = 0.35;

// Natural Earth pieces without an ISO numeric id, or filed under another country: where
// each belongs in the two-letter code table the destination lookup uses. Null drops the piece.
const kByName = {
  Somaliland: 'SO',
  Kosovo: 'XK',
  'N. Cyprus': 'CY',
  'Cyprus U.N. Buffer Zone': 'CY',
  Dhekelia: 'CY',
  Akrotiri: 'CY',
  'USNB Guantanamo Bay': 'CU',
  Baikonur: 'KZ',
  'Coral Sea Is.': 'AU',
  'Siachen Glacier': null,
  'Spratly Is.': null,
  'Clipperton I.': null,
  'Bajo Nuevo Bank': null,
  'Serranilla Bank': null,
  'Scarborough Reef': null,
};
// Overseas parts that ISO 3166 codes separately, moved off their parent's shape when the
// polygon's first point lies in the box [west, south, east, north].
const kSplits = [
  { from: 'FR', to: 'GF', box: [-55, 1.5, -51, 6.5] },
  { from: 'FR', to: 'GP', box: [-62, 15.8, -60.9, 16.6] },
  { from: 'FR', to: 'MQ', box: [-61.4, 14.3, -60.7, 15] },
  { from: 'FR', to: 'RE', box: [55, -21.5, 56, -20.7] },
  { from: 'FR', to: 'YT', box: [44.9, -13.1, 45.4, -12.5] },
  { from: 'NL', to: 'BQ', box: [-69, 11.9, -62.8, 18] },
  { from: 'NO', to: 'SJ', box: [9, 74, 35, 81] },
  { from: 'NO', to: 'BV', box: [3, -55, 4, -54] },
  { from: 'NZ', to: 'TK', box: [-173, -10, -171, -8] },
  { from: 'IOT', to: 'CC', box: [96, -12.5, 97.5, -11.5] },
  { from: 'IOT', to: 'CX', box: [105, -11, 106, -10] },
];

function fetchPackages() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tovrel-countries-'));
  execFileSync('npm', ['pack', '--silent', kAtlas, kFacts], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  for (const tgz of fs.readdirSync(dir).filter((f) => f.endsWith('.tgz'))) {
    const into = path.join(dir, tgz.replace(/-[0-9.]+\.tgz$/, ''));
    fs.mkdirSync(into);
    execFileSync('tar', ['xzf', path.join(dir, tgz), '-C', into, '--strip-components=1']);
  }
  const read = (p) => JSON.parse(fs.readFileSync(path.join(dir, p), 'utf8'));
  const result = {
    topology: read('world-atlas/countries-10m.json'),
    facts: read('world-countries/countries.json'),
  };
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
}

function decodeArcs(topology) {
  const [sx, sy] = topology.transform.scale;
  const [tx, ty] = topology.transform.translate;
  return topology.arcs.map((arc) => {
    let x = 0;
    let y = 0;
    return arc.map(([dx, dy]) => {
      x += dx;
      y += dy;
      return [x * sx + tx, y * sy + ty];
    });
  });
}

function segmentDistance(p, a, b) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len2 = dx * dx + dy * dy;
  let t = len2 === 0 ? 0 : ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2;
  t = Math.max(0, Math.min(1, t));
  return Math.hypot(p[0] - (a[0] + t * dx), p[1] - (a[1] + t * dy));
}

function simplify(points, tolerance) {
  if (points.length <= 2) return points.slice();
  const keep = new Uint8Array(points.length);
  keep[0] = keep[points.length - 1] = 1;
  const stack = [[0, points.length - 1]];
  while (stack.length) {
    const [first, last] = stack.pop();
    let worst = -1;
    let index = -1;
    for (let i = first + 1; i < last; i++) {
      const d = segmentDistance(points[i], points[first], points[last]);
      if (d > worst) {
        worst = d;
        index = i;
      }
    }
    if (index >= 0 && worst > tolerance) {
      keep[index] = 1;
      stack.push([first, index], [index, last]);
    }
  }
  return points.filter((_, i) => keep[i]);
}

// A closed ring from TopoJSON arc indices; ~i is arc i reversed. No repeated closing point.
function ringOf(indices, arcs) {
  const ring = [];
  for (const index of indices) {
    const arc = index < 0 ? arcs[~index].slice().reverse() : arcs[index];
    for (let i = ring.length ? 1 : 0; i < arc.length; i++) ring.push(arc[i]);
  }
  const first = ring[0];
  const last = ring[ring.length - 1];
  if (ring.length > 1 && first[0] === last[0] && first[1] === last[1]) ring.pop();
  return ring;
}

function distinctCount(ring) {
  return new Set(ring.map((p) => p.join(','))).size;
}

// Sutherland-Hodgman against one side of a meridian.
function clipAtMeridian(ring, lon, keepWest) {
  const inside = (p) => (keepWest ? p[0] < lon : p[0] >= lon);
  const out = [];
  for (let i = 0; i < ring.length; i++) {
    const a = ring[i];
    const b = ring[(i + 1) % ring.length];
    const aIn = inside(a);
    const bIn = inside(b);
    if (aIn) out.push(a);
    if (aIn !== bIn) {
      const t = (lon - a[0]) / (b[0] - a[0]);
      out.push([lon, a[1] + t * (b[1] - a[1])]);
    }
  }
  return out;
}

function splitAtSeam(ring) {
  const west = ring.some((p) => p[0] < kSeamLon);
  const east = ring.some((p) => p[0] >= kSeamLon);
  if (!west || !east) return [ring];
  return [clipAtMeridian(ring, kSeamLon, true), clipAtMeridian(ring, kSeamLon, false)].filter(
    (r) => distinctCount(r) >= 3,
  );
}

function signedArea(ring) {
  let sum = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    sum += (ring[j][0] - ring[i][0]) * (ring[j][1] + ring[i][1]);
  }
  return sum / 2;
}

// Even-odd over all rings, so holes (Lesotho in South Africa) count as outside.
function insideRings(point, rings) {
  let inside = false;
  const [x, y] = point;
  for (const ring of rings) {
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const [xi, yi] = ring[i];
      const [xj, yj] = ring[j];
      if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
    }
  }
  return inside;
}

function edgeDistance(point, rings) {
  let best = Infinity;
  for (const ring of rings) {
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      best = Math.min(best, segmentDistance(point, ring[j], ring[i]));
    }
  }
  return best;
}

function bboxOf(ring) {
  const lons = ring.map((p) => p[0]);
  const lats = ring.map((p) => p[1]);
  return [Math.min(...lons), Math.min(...lats), Math.max(...lons), Math.max(...lats)];
}

// The point of the ring's box, on ever finer grids, that lies inside the country and farthest
// from any of its edges: a label point well inside the main land mass.
function interiorPoint(mainRing, rings) {
  let [west, south, east, north] = bboxOf(mainRing);
  let best = null;
  let bestDistance = -1;
  for (let round = 0; round < 4; round++) {
    const steps = 32;
    for (let i = 0; i <= steps; i++) {
      for (let j = 0; j <= steps; j++) {
        const p = [west + ((east - west) * i) / steps, south + ((north - south) * j) / steps];
        if (!insideRings(p, [mainRing]) || !insideRings(p, rings)) continue;
        const d = edgeDistance(p, rings);
        if (d > bestDistance) {
          bestDistance = d;
          best = p;
        }
      }
    }
    if (!best) break;
    const w = (east - west) / 8;
    const h = (north - south) / 8;
    [west, south, east, north] = [best[0] - w, best[1] - h, best[0] + w, best[1] + h];
  }
  return best;
}

function toWorld(lon, lat) {
  let x = lon - 10;
  while (x > 180) x -= 360;
  while (x < -180) x += 360;
  const clamped = Math.max(-75, Math.min(75, lat));
  return [x / 360, -Math.log(Math.tan((clamped * Math.PI) / 360 + Math.PI / 4)) / (2 * Math.PI)];
}

function isSmall(mainRing) {
  const points = mainRing.map(([lon, lat]) => toWorld(lon, lat));
  const xs = points.map((p) => p[0]);
  const ys = points.map((p) => p[1]);
  const width = (Math.max(...xs) - Math.min(...xs)) * kDefaultScale;
  const height = (Math.max(...ys) - Math.min(...ys)) * kDefaultScale;
  return width < kSmallPixels && height < kSmallPixels;
}

function build() {
  const { topology, facts } = fetchPackages();
  const codeByNumeric = new Map(facts.filter((f) => f.ccn3).map((f) => [f.ccn3, f.cca2]));
  const factByCode = new Map(facts.map((f) => [f.cca2, f]));
  const arcs = decodeArcs(topology);
  const simplified = arcs.map((arc) => simplify(arc, kTolerance));

  // code -> list of polygons, each a list of rings (outer first), from the simplified arcs;
  // islets that vanish under simplification fall back to the full arcs only when a country
  // would otherwise lose its last ring.
  const polygons = new Map();
  const add = (code, polygon) => {
    if (!polygons.has(code)) polygons.set(code, []);
    polygons.get(code).push(polygon);
  };
  for (const geometry of topology.objects.countries.geometries) {
    const name = geometry.properties?.name;
    let code = geometry.id ? codeByNumeric.get(geometry.id) : undefined;
    if (!code && name in kByName) code = kByName[name];
    if (name === 'Indian Ocean Ter.') code = 'IOT';
    if (!code) {
      if (!(name in kByName)) console.warn(`skipped: ${geometry.id} ${name}`);
      continue;
    }
    const list = geometry.type === 'Polygon' ? [geometry.arcs] : geometry.type === 'MultiPolygon' ? geometry.arcs : [];
    for (const polygon of list) {
      const full = polygon.map((ring) => ringOf(ring, arcs));
      const small = polygon.map((ring) => ringOf(ring, simplified));
      const split = kSplits.find((s) => s.from === code && inBox(full[0][0], s.box));
      add(split ? split.to : code, { full, small });
    }
  }

  const records = [];
  const moved = [];
  for (const [code, list] of [...polygons.entries()].sort(([a], [b]) => (a < b ? -1 : 1))) {
    if (code === 'IOT') continue;
    let rings = [];
    for (const { small } of list) {
      for (const ring of small) if (distinctCount(ring) >= kMinRingPoints) rings.push(ring);
    }
    if (!rings.length) {
      const largest = list.map((p) => p.full[0]).sort((a, b) => Math.abs(signedArea(b)) - Math.abs(signedArea(a)))[0];
      const finer = simplify(largest.concat([largest[0]]), kTolerance / 20).slice(0, -1);
      rings = [distinctCount(finer) >= kMinRingPoints ? finer : largest];
    }
    rings = rings.flatMap(splitAtSeam).filter((r) => distinctCount(r) >= 3);
    const fact = factByCode.get(code);
    if (!rings.length) {
      // Too small for even one outline at this resolution (Vatican City): a dot at its centre.
      const point = fact ? [fact.latlng[1], fact.latlng[0]] : list[0].full[0][0];
      records.push({ code, anchor: point, small: true, rings: [] });
      continue;
    }
    const mainRing = rings.slice().sort((a, b) => Math.abs(signedArea(b)) - Math.abs(signedArea(a)))[0];
    // The country's centre from its facts when it lies well inside the main land mass, else
    // the point of that land mass farthest from any coast or border.
    const centre = fact ? [fact.latlng[1], fact.latlng[0]] : null;
    const interior = interiorPoint(mainRing, rings);
    const deepEnough = (p) =>
      insideRings(p, [mainRing]) && insideRings(p, rings) &&
      (!interior || edgeDistance(p, rings) >= kCentreDepth * edgeDistance(interior, rings));
    const anchor = centre && deepEnough(centre) ? centre : interior;
    if (!anchor) throw new Error(`no anchor for ${code}`);
    if (anchor !== centre) moved.push(code);
    records.push({ code, anchor, small: isSmall(mainRing), rings });
  }
  console.log(`anchors off the listed centre: ${moved.join(' ')}`);
  return records;
}

function inBox([lon, lat], [west, south, east, north]) {
  return lon >= west && lon <= east && lat >= south && lat <= north;
}

function encode(records) {
  const header = Buffer.from(
    `Tovrel country shapes. Outlines: Natural Earth admin 0 (public domain) via ${kAtlas} (ISC). ` +
      `Anchors from ${kFacts} (ODbL 1.0). Simplified to ${kTolerance} degrees.`,
    'latin1',
  );
  const chunks = [];
  let offset = 0;
  const push = (buffer) => {
    chunks.push(buffer);
    offset += buffer.length;
  };
  const u16 = (v) => {
    const b = Buffer.alloc(2);
    b.writeUInt16LE(v);
    push(b);
  };
  const u32 = (v) => {
    const b = Buffer.alloc(4);
    b.writeUInt32LE(v);
    push(b);
  };
  const f32 = (v) => {
    const b = Buffer.alloc(4);
    b.writeFloatLE(v);
    push(b);
  };
  push(Buffer.from('TVMAP1', 'latin1'));
  u16(header.length);
  push(header);
  u16(records.length);
  for (const { code, anchor, small, rings } of records) {
    push(Buffer.from(code, 'latin1'));
    f32(anchor[0]);
    f32(anchor[1]);
    push(Buffer.from([small ? 1 : 0]));
    u16(rings.length);
    for (const ring of rings) {
      u32(ring.length);
      if (offset % 4) push(Buffer.alloc(4 - (offset % 4)));
      for (const [lon, lat] of ring) {
        f32(lon);
        f32(lat);
      }
    }
  }
  return Buffer.concat(chunks);
}

const records = build();
const bytes = encode(records);
fs.mkdirSync(path.dirname(kOut), { recursive: true });
fs.writeFileSync(kOut, bytes);
const points = records.reduce((n, r) => n + r.rings.reduce((m, ring) => m + ring.length, 0), 0);
console.log(`${kOut}: ${records.length} countries, ${points} points, ${bytes.length} bytes`);
console.log(`small: ${records.filter((r) => r.small).map((r) => r.code).join(' ')}`);
