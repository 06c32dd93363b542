// The JavaScript side of the regex differential test: runs each case of a JSON file through
// RegExp and prints what it found, one "case" line per case followed by its "match" lines.
// Texts are printed as "x" + hex of their UTF-8 bytes ("~" for a group that took no part),
// offsets as UTF-8 byte offsets into the subject.
// Input: [{"pattern": ..., "subject": ..., "flags": "gim", "replacement": text or null}, ...]
'use strict';
const fs = require('fs');

const hex = (text) => (text === undefined ? '~' : 'x' + Buffer.from(text, 'utf8').toString('hex'));
const utf8Offset = (subject, index) => Buffer.byteLength(subject.slice(0, index), 'utf8');

const out = [];
JSON.parse(fs.readFileSync(process.argv[2], 'utf8')).forEach((c, index) => {
  let re;
  try {
    re = new RegExp(c.pattern, c.flags + 'd');
  } catch (e) {
    out.push(`case ${index} error`);
    return;
  }
  const replaced =
    c.replacement === null ? '-' : hex(c.subject.replace(new RegExp(c.pattern, c.flags), c.replacement));
  out.push(`case ${index} ok ${replaced}`);
  let m;
  while ((m = re.exec(c.subject)) !== null) {
    const fields = [];
    for (let g = 0; g < m.length; g++) {
      const span = m.indices[g];
      fields.push(span === undefined ? '-1' : String(utf8Offset(c.subject, span[0])), hex(m[g]));
    }
    out.push(`match ${fields.join(' ')}`);
    if (!re.global) break;
    if (m[0].length === 0) re.lastIndex++;
  }
});
process.stdout.write(out.join('\n') + '\n');
