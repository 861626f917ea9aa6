// What the browser tests share: `pathlark ui` started on a store of its own,
// Debian's chromium driven by playwright-core, and plain HTTP requests.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, writeFileSync, cpSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';
import http from 'node:http';

export const program = process.env.PATHLARK_EXECUTABLE;
export const sourceDir = process.env.PATHLARK_SOURCE_DIR;

function findOnPath(name) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(folder || '.', name);
    if (existsSync(candidate)) return candidate;
  }
  return null;
}

// playwright-core from the build tree's `npm ci`, and chromium; a reason to
// skip when chromium is not there or cannot start here.
export async function launchBrowser() {
  const modules = process.env.PATHLARK_NODE_MODULES;
  const require = createRequire(join(modules, 'noop.js'));
  const { chromium } = require('playwright-core');
  const executable = process.env.PATHLARK_CHROMIUM || findOnPath('chromium');
  if (!executable) return { skip: 'no chromium on the PATH' };
  const args = ['--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  try {
    const browser = await chromium.launch({ executablePath: executable, headless: true, args });
    return { browser };
  } catch (error) {
    return { skip: `chromium cannot run here: ${String(error.message).split('\n')[0]}` };
  }
}

// A temporary folder with the demo project copied in and an empty store,
// or the store text given.
export function workspace(storeText) {
  const folder = mkdtempSync(join(tmpdir(), 'pathlark-ui-'));
  cpSync(join(sourceDir, 'examples', 'demo'), join(folder, 'demo'), { recursive: true });
  const store = join(folder, 'registry.reg');
  if (storeText) writeFileSync(store, storeText);
  return { folder, store, demo: join(folder, 'demo') };
}

// Every IDE started, so that a failed test leaves none running.
const started = [];
export function stopAll() {
  for (const run of started) {
    if (run.child.exitCode === null && run.child.signalCode === null) run.child.kill('SIGKILL');
  }
}

// Starts `pathlark ui --no-browser ARGS...`; resolves once its one line, the
// URL, came.
export function startUi(space, args = []) {
  const child = spawn(program, ['--registry', space.store, 'ui', '--no-browser', ...args], {
    cwd: space.folder,
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, BROWSER: '' },
  });
  const run = { child, stdout: '', stderr: '' };
  started.push(run);
  run.exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
  child.stderr.on('data', (data) => { run.stderr += data; });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (data) => {
      run.stdout += data;
      if (!run.url && run.stdout.includes('\n')) {
        run.url = run.stdout.split('\n')[0];
        const address = new URL(run.url);
        run.port = Number(address.port);
        run.token = address.searchParams.get('token');
        resolve(run);
      }
    });
    run.exited.then(({ code }) => {
      if (!run.url) reject(new Error(`pathlark ui ended (${code}) before its URL: ${run.stderr}`));
    });
  });
}

// Ends the IDE as a person at the terminal does: Ctrl+C.
export async function interrupt(run) {
  run.child.kill('SIGINT');
  return run.exited;
}

// A page showing the IDE, once the first whole screen is drawn.
export async function openPage(browser, run) {
  // The driver evaluates its waits as script, which the page's policy forbids.
  const context = await browser.newContext({ viewport: { width: 1100, height: 820 }, bypassCSP: true });
  const page = await context.newPage();
  await page.goto(run.url);
  await page.waitForFunction(() => window.pathlark && window.pathlark.screens > 0);
  return page;
}

// The page settles: every input sent was taken and its picture drawn.
export async function settled(page) {
  await page.waitForFunction(() => window.pathlark.acknowledged >= window.pathlark.sent);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// A raw HTTP request to the server; resolves with the status and headers.
export function request(port, path, headers = {}, method = 'GET', body = null) {
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, path, method, headers, agent: false },
      (response) => {
        let text = '';
        response.on('data', (data) => { text += data; });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, text }));
      });
    sent.on('upgrade', (response, socket) => {
      socket.destroy();
      resolve({ status: response.statusCode, headers: response.headers, text: '' });
    });
    sent.on('error', reject);
    if (body) sent.write(body);
    sent.end();
  });
}

export function readStore(space) {
  return existsSync(space.store) ? readFileSync(space.store, 'utf8') : '';
}
