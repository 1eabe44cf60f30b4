// Times SheetJS (the npm package xlsx) on workbook files inside this process
// (start-up and require are not counted): one warm-up, then RUNS timed passes;
// prints one JSON line {"reader", "version", "median_ms", "times_ms", "cells"}
// or, when it cannot open a file, {"reader", "version", "refused"}.
//
//   node read_sheetjs.js NODE_MODULES_DIR [--runs N] [--sheet NAME]... FILE...
//
// A pass is XLSX.readFile of every FILE (formulas and HTML texts not asked
// for) and, for every sheet (or the sheets named by --sheet only), every cell's
// displayed text .w, the number-formatted text the viewer shows too. "cells"
// counts the cells with a non-empty text.
"use strict";
const path = require("path");

const args = process.argv.slice(2);
const XLSX = require(path.join(path.resolve(args.shift()), "xlsx"));
let runs = 5;
const sheets = [];
const files = [];
while (args.length) {
  const a = args.shift();
  if (a === "--runs") runs = Number(args.shift());
  else if (a === "--sheet") sheets.push(args.shift());
  else files.push(a);
}

function onePass() {
  let cells = 0;
  for (const file of files) {
    const opts = { cellFormula: false, cellHTML: false, cellText: true };
    if (sheets.length) opts.sheets = sheets;
    const book = XLSX.readFile(file, opts);
    const names = sheets.length ? sheets : book.SheetNames;
    for (const name of names) {
      const sheet = book.Sheets[name];
      if (!sheet) throw new Error(`no sheet "${name}" in ${file}`);
      for (const key of Object.keys(sheet)) {
        if (key[0] === "!") continue;
        const w = sheet[key].w;
        if (w !== undefined && w !== "") ++cells;
      }
    }
  }
  return cells;
}

const out = { reader: "SheetJS", version: XLSX.version };
let cells;
try {
  cells = onePass();  // warm-up: file cache, JIT
} catch (e) {
  out.refused = `${e.name}: ${e.message}`;
  console.log(JSON.stringify(out));
  process.exit(0);
}
const times = [];
for (let i = 0; i < runs; ++i) {
  const t = process.hrtime.bigint();
  onePass();
  times.push(Number(process.hrtime.bigint() - t) / 1e6);
}
const sorted = [...times].sort((a, b) => a - b);
const mid = sorted.length >> 1;
out.median_ms = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
out.times_ms = times;
out.cells = cells;
console.log(JSON.stringify(out));
