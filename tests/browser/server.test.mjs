// The server of `pathlark ui` refuses whatever is not its own page's.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { workspace, startUi, request, interrupt, stopAll } from './support.mjs';

let run;
before(async () => {
  run = await startUi(workspace());
});
after(async () => {
  await interrupt(run);
  stopAll();
});

const upgrade = { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13',
  'Sec-WebSocket-Key': 'dGhlIHNhbXBsZSBub25jZQ==' };

test('only the page, its script and its socket are served, each only with the token', async () => {
  const host = `127.0.0.1:${run.port}`;
  const token = `token=${run.token}`;
  const cases = [
    { path: `/?${token}`, headers: { Host: host }, status: 200 },
    { path: `/page.js?${token}`, headers: { Host: `localhost:${run.port}` }, status: 200 },
    { path: `/socket?${token}`, headers: { Host: host, ...upgrade }, status: 101 },
    { path: '/', headers: { Host: host }, status: 403 },
    { path: `/?token=${run.token.slice(0, -1)}${run.token.endsWith('0') ? '1' : '0'}`, headers: { Host: host }, status: 403 },
    { path: '/socket', headers: { Host: host, ...upgrade }, status: 403 },
    // A name of another site pointed at 127.0.0.1, and a page of another origin.
    { path: `/?${token}`, headers: { Host: `evil.example:${run.port}` }, status: 403 },
    { path: `/socket?${token}`, headers: { Host: host, Origin: 'http://evil.example', ...upgrade }, status: 403 },
    { path: `/?${token}`, headers: { Host: host, Origin: `http://${host}` }, status: 200 },
    // Nothing of the path reaches the file system.
    { path: `/../../etc/passwd?${token}`, headers: { Host: host }, status: 404 },
    { path: `/%2e%2e/etc/passwd?${token}`, headers: { Host: host }, status: 404 },
    { path: `/index.html?${token}`, headers: { Host: host }, status: 404 },
    { path: `/?${token}`, headers: { Host: host, 'X-Large': 'a'.repeat(20000) }, status: 431 },
  ];
  for (const each of cases) {
    const answer = await request(run.port, each.path, each.headers);
    assert.equal(answer.status, each.status, `${each.path} ${JSON.stringify(each.headers).slice(0, 120)}`);
  }
  const page = await request(run.port, `/?${token}`, { Host: host });
  assert.match(page.headers['content-security-policy'], /default-src 'none'/);
  assert.match(page.text, new RegExp(`page\\.js\\?token=${run.token}`));
});

test('a request body beyond its bound is refused with 413, and the server goes on', async () => {
  const host = `127.0.0.1:${run.port}`;
  const answer = await request(run.port, `/?token=${run.token}`, { Host: host }, 'POST', 'x'.repeat(100000));
  assert.equal(answer.status, 413);
  const again = await request(run.port, `/?token=${run.token}`, { Host: host });
  assert.equal(again.status, 200);
});

test('the token is 128 bits of hex, another at every start', async () => {
  assert.match(run.token, /^[0-9a-f]{32}$/);
  const other = await startUi(workspace());
  assert.notEqual(other.token, run.token);
  assert.equal((await interrupt(other)).code, 0);
});
