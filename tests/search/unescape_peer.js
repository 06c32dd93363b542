// The JavaScript side of the unescape comparison: each input goes the way the page script
// takes it (line breaks as "{$}", "\u" as "%u", "'" as "\u2019", the text evaluated as a
// single-quoted literal, then unescape, then the two replacements undone; a text that is no
// valid literal gives ""), and comes back as the program holds texts: up to the first zero
// character, lone surrogates as "?".
// Usage: node unescape_peer.js FILE. Lines in and out are "x" followed by the UTF-8 bytes in hex.
'use strict';
const fs = require('fs');

function unescapeLikeTheProgram(text) {
  let t = text.split('\r\n').join('{$}');
  if (t.startsWith('\r')) t = t.slice(1);
  t = t.split('\\u').join('%u').split("'").join('\u2019');
  let result;
  try {
    // Indirect eval runs as non-strict global code, like the page script: octal escapes allowed.
    result = unescape((0, eval)("'" + t + "'"));
  } catch (e) {
    result = '';
  }
  result = result.split('\u2019').join("'").split('{$}').join('\r\n');
  const zero = result.indexOf('\0');
  if (zero >= 0) result = result.slice(0, zero);
  return result.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '?');
}

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line.startsWith('x'));
for (const line of lines) {
  const input = Buffer.from(line.slice(1), 'hex').toString('utf8');
  process.stdout.write('x' + Buffer.from(unescapeLikeTheProgram(input), 'utf8').toString('hex') + '\n');
}
