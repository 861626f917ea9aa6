// `pathlark ui` in the real browser (Debian's headless chromium):
//  - latency from a key sent by the page to the changed picture shown
//    there, over 1,000 keys typed in the editor (median, 99th percentile);
//  - the bytes sent to the page for one typed character;
//  - the server's memory (the process's resident set) over 10,000 gestures.
// Run by bench/ui-page, which installs playwright-core first:
//     bench/ui-page [BUILD]        (default build/release)
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [program, modules, sourceDir] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'noop.js'));
const { chromium } = require('playwright-core');

const folder = mkdtempSync(join(tmpdir(), 'pathlark-ui-bench-'));
cpSync(join(sourceDir, 'examples', 'demo'), join(folder, 'demo'), { recursive: true });
// A unit of a hundred lines, so that the editor shows a full window of text.
const lines = ['unit Long;', '', 'interface', ''];
for (let i = 0; i < 96; ++i) lines.push(`procedure Step${i}(Value: Integer); { line ${i} }`);
writeFileSync(join(folder, 'demo', 'Long.pas'), lines.join('\n') + '\n');

const child = spawn(program, ['--registry', join(folder, 'registry.reg'), 'ui', '--no-browser',
  '--at', join(folder, 'demo', 'Long.pas') + ':5:1'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((done) => {
  let text = '';
  child.stdout.on('data', (data) => {
    text += data;
    if (text.includes('\n')) done(text.split('\n')[0]);
  });
});

// What the server's sockets sent, deflated frames and all, as the kernel
// counts it (ss); null where ss cannot tell.
const port = Number(new URL(url).port);
function writtenBytes() {
  const listed = spawnSync('ss', ['-tinH', 'state', 'established', `( sport = :${port} )`], { encoding: 'utf8' });
  if (listed.status !== 0) return null;
  return [...listed.stdout.matchAll(/bytes_sent:(\d+)/g)].reduce((sum, match) => sum + Number(match[1]), 0);
}

function residentKiB() {
  const status = readFileSync(`/proc/${child.pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.PATHLARK_CHROMIUM || '/usr/bin/chromium', headless: true, args });
const context = await browser.newContext({ viewport: { width: 1100, height: 820 }, bypassCSP: true });
const page = await context.newPage();
await page.goto(url);
await page.waitForFunction(() => window.pathlark.screens > 0);

// Each key is dispatched by the page and the next one waits until the
// picture that shows the previous one was drawn, as a person types; a
// person's key comes at any moment of the browser's frame, not just after
// one was drawn, so each waits a random part of a frame first.
async function typeKeys(count, keyOf) {
  return page.evaluate(async ({ count, keyOf }) => {
    const keyFor = new Function('i', `return (${keyOf})(i);`);
    const figures = window.pathlark;
    const startBytes = figures.screenBytes;
    const startLatencies = figures.latencies.length;
    for (let i = 0; i < count; ++i) {
      await new Promise((done) => setTimeout(done, Math.random() * 17));
      const key = keyFor(i);
      document.dispatchEvent(new KeyboardEvent('keydown', { key: key.key, keyCode: key.keyCode || 0, bubbles: true }));
      await new Promise((done) => {
        const check = () => (figures.latencies.length > startLatencies + i ? done() : setTimeout(check, 0));
        check();
      });
    }
    return { bytes: figures.screenBytes - startBytes, latencies: figures.latencies.slice(startLatencies) };
  }, { count, keyOf: keyOf.toString() });
}

function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

// Warm up, then 1,000 characters in lines of 40.
await typeKeys(20, (i) => (i % 2 ? { key: 'Backspace', keyCode: 8 } : { key: 'x' }));
const typed = await typeKeys(1000, (i) => (i % 41 === 40 ? { key: 'Enter', keyCode: 13 } : { key: 'abcdefghij'[i % 10] }));
const writtenBefore = writtenBytes();
const oneCharacter = await typeKeys(1, () => ({ key: 'q' }));
const writtenAfter = writtenBytes();
const wire = writtenBefore === null || writtenAfter === null ? 'unknown' : writtenAfter - writtenBefore;

// 10,000 gestures that keep the buffer's size: caret moves by keys and
// clicks, pointer moves.
const memory = [residentKiB()];
for (let round = 0; round < 5; ++round) {
  await page.evaluate(async () => {
    const figures = window.pathlark;
    const screen = document.getElementById('screen');
    const box = screen.getBoundingClientRect();
    for (let i = 0; i < 2000; ++i) {
      const before = figures.latencies.length;
      if (i % 4 === 0) {
        const x = box.left + 300 + (i % 200), y = box.top + 250 + (i % 150);
        screen.dispatchEvent(new PointerEvent('pointerdown', { clientX: x, clientY: y, button: 0, bubbles: true }));
        screen.dispatchEvent(new PointerEvent('pointerup', { clientX: x, clientY: y, button: 0, bubbles: true }));
      } else {
        document.dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 ? 'ArrowRight' : 'ArrowDown', keyCode: i % 2 ? 39 : 40, bubbles: true }));
      }
      await new Promise((done) => {
        const check = () => (figures.latencies.length > before ? done() : setTimeout(check, 0));
        check();
      });
    }
  });
  memory.push(residentKiB());
}

const latencies = typed.latencies;
console.log('pathlark ui in headless chromium');
console.log(`keys typed in the editor: ${latencies.length}`);
console.log(`latency, key sent to picture shown: median ${percentile(latencies, 0.5).toFixed(1)} ms, ` +
  `99th percentile ${percentile(latencies, 0.99).toFixed(1)} ms, most ${Math.max(...latencies).toFixed(1)} ms`);
console.log(`bytes sent for one typed character: ${wire} on the wire (deflated), ` +
  `${oneCharacter.bytes} as the page reads it (mean over the 1,000 keys: ${Math.round(typed.bytes / 1000)})`);
console.log(`resident memory of the IDE and server, KiB, every 2,000 gestures: ${memory.join(' ')}`);

await browser.close();
child.kill('SIGINT');
await new Promise((done) => child.on('exit', done));
