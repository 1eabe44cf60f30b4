// Times SheetJS (the npm package xlsx) merely reading every workbook under a
// folder in one process: XLSX.readFile of each .xls and .xlsx, nothing more.
// Start-up and require are not counted. Prints one JSON line
// {"reader", "version", "files", "ms"}.
//
//   node read_all_sheetjs.js NODE_MODULES_DIR FOLDER
"use strict";
const fs = require("fs");
const path = require("path");

const XLSX = require(path.join(path.resolve(process.argv[2]), "xlsx"));
const files = [];
(function walk(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) =>
    a.name < b.name ? -1 : 1)) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) walk(p);
    else if (/\.xlsx?$/.test(e.name)) files.push(p);
  }
})(process.argv[3]);

const start = process.hrtime.bigint();
for (const file of files) XLSX.readFile(file, { cellFormula: false, cellHTML: false });
const ms = Number(process.hrtime.bigint() - start) / 1e6;
console.log(JSON.stringify({ reader: "SheetJS", version: XLSX.version, files: files.length, ms }));
