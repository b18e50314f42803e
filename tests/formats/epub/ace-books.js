// Runs Ace by DAISY on every book named on the command line, one after the
// other in one Node process (starting Ace's command for each costs seconds
// more). A book passes when Ace reports nothing, of any impact, but for the
// contrast of text in a colour the book check warned of (BOOK.warnings, the
// converter's standard error): the author chose that colour, the book says
// so and claims no WCAG conformance. Each other finding is printed as
// "FAILED: SOURCE DOCUMENT IMPACT RULE: WHAT", where SOURCE is the document
// the book was made of (BOOK.source, else the book). The exit status is the
// number of books that did not pass, at most 100.
//
//   node ace-books.js ACE_NODE_MODULES BOOK...
//
// The browser is the one PUPPETEER_EXECUTABLE_PATH names.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

const [modules, ...books] = process.argv.slice(2);
const ace = require(path.join(modules, '@daisy/ace-core'));
const axeRunner = require(path.join(modules, '@daisy/ace-axe-runner-puppeteer'));

function read(file, otherwise) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch (e) {
    return otherwise;
  }
}

const sourceOf = book => read(book + '.source', book).trim();

/// A contrast finding of a colour the book check warned of.
function warned(book, rule, description) {
  const colour = /foreground color: (#[0-9a-f]{6})/i.exec(description);
  return rule === 'color-contrast' && colour !== null &&
         read(book + '.warnings', '').toUpperCase().includes('TEXT IN ' + colour[1].toUpperCase());
}

/// One browser for all the books: Ace's runner would start one for each.
const launch = axeRunner.launch, close = axeRunner.close;
let running = false;
axeRunner.launch = async () => {
  if (!running) await launch.call(axeRunner);
  running = true;
};
axeRunner.close = async () => {};

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'quillet-ace-'));
  let failed = 0, expected = 0;
  try {
    for (const [n, book] of books.entries()) {
      const outdir = path.join(work, String(n));
      let findings = [];
      try {
        const [, report] = await ace(path.resolve(book),
                                     {cwd: process.cwd(), outdir, silent: true, initLogger: true},
                                     axeRunner);
        for (const subject of report.assertions || [])
          for (const a of subject.assertions || []) {
            const rule = a['earl:test']['dct:title'];
            const description = a['earl:result']['dct:description'] || '';
            if (warned(book, rule, description)) {
              expected++;
              continue;
            }
            findings.push(`${subject['earl:testSubject'].url} ${a['earl:test']['earl:impact']} ` +
                          `${a['earl:test']['dct:title']}: ` +
                          `${description.split('\n')[0]}`);
          }
      } catch (e) {
        findings = [`Ace could not check it: ${e && e.message ? e.message : e}`];
      }
      if (findings.length > 0) {
        failed++;
        for (const f of findings) console.log(`FAILED: ${sourceOf(book)} ${f}`);
      }
      fs.rmSync(outdir, {recursive: true, force: true});
    }
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
    if (running) await close.call(axeRunner);
  }
  console.log(`${books.length} books checked by Ace, ${failed} failed` +
              (expected ? ` (${expected} findings of the contrast the book check warned of)` : ''));
  process.exit(Math.min(failed, 100));
}

main();
