// The node side of bench_search_regex: runs the same pattern over the same page with
// JavaScript's RegExp (flags "gim", as the program's matcher) and reads every group of every
// match. Prints "<matches> <milliseconds per page>".
// Usage: node search_regex_peer.js PATTERN_FILE PAGE_FILE
'use strict';
const fs = require('fs');

const pattern = fs.readFileSync(process.argv[2], 'utf8');
const page = fs.readFileSync(process.argv[3], 'utf8');

function cutPage() {
  const re = new RegExp(pattern, 'gim');
  const rows = [];
  let m;
  while ((m = re.exec(page)) !== null) {
    if (m[0].length === 0) re.lastIndex++;
    rows.push(m.slice(1));
  }
  return rows;
}

let rows = [];
for (let i = 0; i < 30; i++) rows = cutPage();  // let the JIT settle
let iterations = 0;
const start = process.hrtime.bigint();
let elapsed = 0n;
while (elapsed < 1_000_000_000n || iterations < 50) {
  rows = cutPage();
  iterations++;
  elapsed = process.hrtime.bigint() - start;
}
console.log(`${rows.length} ${(Number(elapsed) / 1e6 / iterations).toFixed(4)}`);
