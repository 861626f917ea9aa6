// The README's screenshot of `pathlark ui`, taken by Debian's headless
// chromium: the Open File dialog over the demo's App.dpr, after the hot key
// on a name that is found nowhere. Run by docs/make-ui-screenshot.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { cpSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const [program, modules, sourceDir, output] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'noop.js'));
const { chromium } = require('playwright-core');

const folder = mkdtempSync(join(tmpdir(), 'pathlark-ui-picture-'));
cpSync(join(sourceDir, 'examples', 'demo'), join(folder, 'demo'), { recursive: true });
const child = spawn(program, ['--registry', join(folder, 'registry.reg'), '--drive', `D:=${join(folder, 'demo')}`,
  'ui', '--no-browser', '--at', `${join(folder, 'demo', 'App.dpr')}:6:5`],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((done) => {
  let text = '';
  child.stdout.on('data', (data) => {
    text += data;
    if (text.includes('\n')) done(text.split('\n')[0]);
  });
});
const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--hide-scrollbars'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.PATHLARK_CHROMIUM || '/usr/bin/chromium', args });
const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, bypassCSP: true });
const page = await context.newPage();
await page.goto(url);
await page.waitForFunction(() => window.pathlark.screens > 0);
await page.keyboard.press('Control+Shift+Enter');
await page.getByRole('dialog', { name: 'Open File' }).waitFor();
await page.waitForFunction(() => window.pathlark.acknowledged >= window.pathlark.sent);
await page.waitForTimeout(300);
await page.locator('#screen').screenshot({ path: output });
await browser.close();
child.kill('SIGINT');
await new Promise((done) => child.on('exit', done));
