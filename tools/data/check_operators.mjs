#!/usr/bin/env node
// Checks every AS number in assets/data/operators.json against the registered AS names of the
// open data in the npm package @ip-location-db/asn, and prints each number whose name does not
// fit its operator. Exits 1 when anything is printed.
//
// Usage: node tools/data/check_operators.mjs [--asn-dir DIR] [--operators FILE] [--names FILE]
//   DIR holds asn-ipv4.csv and asn-ipv6.csv; without it the package is fetched with `npm pack`
//   into build/data-cache/ (kept for the next run).
//
// A name fits when it matches one of the operator's patterns in tools/data/operator_as_names.json
// (case-insensitive regular expressions matched at word boundaries, keyed by operator name). An operator without patterns
// fits names that contain every significant word of its own name.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

function fetchAsnPackage() {
  const cache = path.join(repo, 'build', 'data-cache');
  const dir = path.join(cache, 'asn', 'package');
  if (fs.existsSync(path.join(dir, 'asn-ipv4.csv'))) return dir;
  fs.mkdirSync(cache, { recursive: true });
  const tarball = execFileSync('npm', ['pack', '@ip-location-db/asn', '--pack-destination', cache],
                               { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] })
                      .trim().split('\n').pop();
  fs.mkdirSync(path.join(cache, 'asn'), { recursive: true });
  execFileSync('tar', ['xzf', path.join(cache, tarball), '-C', path.join(cache, 'asn')]);
  return dir;
}

// One CSV line: start,end,number,name where the name may be quoted with doubled quotes.
function parseLine(line) {
  let comma = -1;
  for (let i = 0; i < 2; ++i) comma = line.indexOf(',', comma + 1);
  const next = line.indexOf(',', comma + 1);
  if (comma < 0 || next < 0) return null;
  const number = Number(line.slice(comma + 1, next));
  let name = line.slice(next + 1).replace(/\r$/, '');
  if (name.startsWith('"') && name.endsWith('"')) name = name.slice(1, -1).replace(/""/g, '"');
  return Number.isInteger(number) ? { number, name } : null;
}

function loadAsNames(dir) {
  const names = new Map();
  for (const file of ['asn-ipv4.csv', 'asn-ipv6.csv']) {
    for (const line of fs.readFileSync(path.join(dir, file), 'utf8').split('\n')) {
      const row = line && parseLine(line);
      if (!row) continue;
      if (!names.has(row.number)) names.set(row.number, new Set());
      names.get(row.number).add(row.name);
    }
  }
  return names;
}

// Words that say what kind of company it is rather than which one.
const genericWords = new Set([
  'the', 'and', 'of', 'group', 'inc', 'ltd', 'llc', 'sa', 'ag', 'se', 'plc', 'gmbh', 'bv', 'as',
  'ab', 'oy', 'spa', 'corporation', 'corp', 'company', 'co', 'holdings', 'communications',
  'telecom', 'telecommunications', 'networks', 'network', 'internet', 'cloud', 'services',
]);

function words(text) {
  return text.toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '')
      .split(/[^a-z0-9]+/).filter(Boolean);
}

function defaultRule(operatorName) {
  const wanted = words(operatorName).filter((w) => !genericWords.has(w));
  if (wanted.length === 0) return null;
  return (asName) => {
    const have = new Set(words(asName));
    return wanted.every((w) => have.has(w));
  };
}

// Each pattern matches whole words only, so "tim" fits "TIM S/A" but not "Optimum".
function patternRule(patterns) {
  const expressions = patterns.map((p) => new RegExp(`(?<![a-z0-9])(?:${p})(?![a-z0-9])`, 'i'));
  return (asName) => expressions.some((e) => e.test(asName));
}

const operatorsFile = option('--operators', path.join(repo, 'assets', 'data', 'operators.json'));
const namesFile = option('--names', path.join(repo, 'tools', 'data', 'operator_as_names.json'));
const asnDir = option('--asn-dir', null) ?? fetchAsnPackage();

const table = JSON.parse(fs.readFileSync(operatorsFile, 'utf8'));
const patterns = JSON.parse(fs.readFileSync(namesFile, 'utf8'));
const asNames = loadAsNames(asnDir);

const problems = [];
const known = new Set();
let checked = 0;
for (const op of table.operators ?? []) {
  known.add(op.name);
  const rule = patterns[op.name] ? patternRule(patterns[op.name]) : defaultRule(op.name);
  for (const number of op.asns ?? []) {
    ++checked;
    const registered = asNames.get(number);
    if (!registered) {
      problems.push(`AS${number} (${op.name}): not in the AS name data`);
    } else if (!rule) {
      problems.push(`AS${number} (${op.name}): the operator has no name patterns`);
    } else if (![...registered].some(rule)) {
      problems.push(`AS${number} (${op.name}): registered as ${[...registered].join(' / ')}`);
    }
  }
}
for (const name of Object.keys(patterns)) {
  if (!known.has(name)) problems.push(`patterns for ${name}: no such operator`);
}

for (const line of problems) console.log(line);
console.error(`${checked} AS numbers of ${table.operators?.length ?? 0} operators checked, ` +
              `${problems.length} problems`);
process.exit(problems.length ? 1 : 0);
