// `pathlark ui` in Debian's headless chromium: a person's gestures on the
// page reach the IDE, and what the IDE paints reaches the page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { launchBrowser, workspace, startUi, openPage, settled, interrupt, readStore, stopAll } from './support.mjs';

const launched = await launchBrowser();
if (launched.skip) {
  console.log(`skipped: ${launched.skip}`);
  process.exit(77);
}
const { browser } = launched;
after(async () => {
  stopAll();
  await browser.close();
});

// A store whose library path is the demo's lib folder.
function storeWithLibrary(space) {
  const lib = `Z:${join(space.demo, 'lib').replaceAll('/', '\\\\')}`;
  return 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Library]\n' +
    `"Search Path"="${lib}"\n\n`;
}

function layer(page, label) {
  return page.locator(`#layers > g[aria-label="${label}"]`);
}

test('the hot key on a name in the editor opens its unit, and Ctrl+C leaves the history saved', async () => {
  const space = workspace();
  const store = storeWithLibrary(space);
  writeFileSync(space.store, store);
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:3:8`]);
  const page = await openPage(browser, run);
  const editor = page.locator('#layers > g[data-class="TEditWindow"]');
  assert.match(await editor.getAttribute('aria-label'), /App\.dpr$/);
  await page.keyboard.press('Control+Shift+Enter');
  await assert.doesNotReject(page.waitForFunction(() => {
    const window = document.querySelector('#layers > g[data-class="TEditWindow"]');
    return window && /Greeter\.pas$/.test(window.getAttribute('aria-label'));
  }, null, { timeout: 5000 }));
  const ended = await interrupt(run);
  assert.deepEqual(ended, { code: 0, signal: null });
  const saved = readStore(space);
  assert.match(saved, /OpenHistory\]\s*\n"Greeter"=/);
  await page.waitForSelector('text=The IDE was closed.');
  await page.close();
});

test('the Open File dialog is typed into by keys and closed by Escape, which the browser never sees', async () => {
  const space = workspace();
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  // "program" is found nowhere: the dialog stays open for the person.
  await page.keyboard.press('Control+Shift+Enter');
  const dialog = page.getByRole('dialog', { name: 'Open File' });
  await dialog.waitFor();
  const field = dialog.getByRole('combobox');
  assert.equal(await field.getAttribute('aria-label'), 'program');
  await page.keyboard.press('End');
  await page.keyboard.type('Unit9');
  await settled(page);
  await page.waitForFunction(() =>
    document.querySelector('[data-name="ComboFile"]')?.getAttribute('aria-label') === 'programUnit9');
  // Escape is the dialog's Cancel.
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  await interrupt(run);
  await page.close();
});

test('a click on a button reaches the window under the pointer', async () => {
  const space = workspace();
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  await page.keyboard.press('Control+Shift+Enter');
  const dialog = page.getByRole('dialog', { name: 'Open File' });
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  await dialog.waitFor({ state: 'detached' });
  await interrupt(run);
  await page.close();
});

test('a page opened later takes over; the first says so, and a reload takes it back', async () => {
  const space = workspace();
  const run = await startUi(space);
  const first = await openPage(browser, run);
  const second = await openPage(browser, run);
  await first.waitForSelector('text=Another page took over the IDE');
  await first.reload();
  await first.waitForFunction(() => window.pathlark.screens > 0);
  await second.waitForSelector('text=Another page took over the IDE');
  await interrupt(run);
  await first.close();
  await second.close();
});

test('a drop without paths names the command that drops them; one where nothing takes files says so', async () => {
  const space = workspace();
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  const drop = (list, x, y) => page.evaluate(({ list, x, y }) => {
    const screen = document.getElementById('screen');
    const box = screen.getBoundingClientRect();
    const data = new DataTransfer();
    data.setData('text/uri-list', list);
    screen.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true,
      clientX: box.left + x, clientY: box.top + y }));
  }, { list, x, y });
  await drop('about:blank#blocked\n', 600, 300);
  await page.waitForSelector('text=pathlark paths library drop');
  await drop(`file://${space.demo}/lib\n`, 600, 300);
  await page.waitForSelector('text=Nothing there takes dropped files.');
  await interrupt(run);
  await page.close();
});

test('a malformed event is refused, said once, and the IDE goes on', async () => {
  const space = workspace();
  const run = await startUi(space);
  const page = await openPage(browser, run);
  await page.evaluate(() => new Promise((resolve) => {
    const socket = new WebSocket(`ws://${location.host}/socket${location.search}`);
    socket.onopen = () => {
      for (let i = 0; i < 3; ++i) socket.send('{"type":"key","vk":9999}');
      socket.send('not json');
      socket.send(JSON.stringify({ type: 'key', vk: 9 }));
      setTimeout(resolve, 300);
    };
  }));
  const ended = await interrupt(run);
  assert.equal(ended.code, 0);
  const refusals = run.stderr.split('\n').filter((line) => line.includes('refused an event'));
  assert.equal(refusals.length, 2, run.stderr);
  await page.close();
});

test('the page shares the store: a command run meanwhile waits for no lock, and both changes stay', async () => {
  const space = workspace();
  writeFileSync(space.store, storeWithLibrary(space));
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:3:8`]);
  const page = await openPage(browser, run);
  const other = spawnSync(process.env.PATHLARK_EXECUTABLE,
    ['--registry', space.store, 'library-path', join(space.demo, 'lib'), space.demo],
    { encoding: 'utf8', timeout: 10000, env: { ...process.env, PATHLARK_LOCK_TIMEOUT: '3' } });
  assert.equal(other.status, 0, other.stderr);
  await page.keyboard.press('Control+Shift+Enter');
  await page.waitForFunction(() =>
    /Greeter\.pas$/.test(document.querySelector('#layers > g[data-class="TEditWindow"]')?.getAttribute('aria-label')));
  await settled(page);
  // The search's history is written as the IDE is done with the key, onto
  // the file as the other command left it.
  const deadline = Date.now() + 5000;
  while (!/"Greeter"=/.test(readStore(space)) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  for (const saved of [readStore(space), (await interrupt(run), readStore(space))]) {
    assert.match(saved, /OpenHistory\]\s*\n"Greeter"=/);
    assert.match(saved, /"Search Path"="[^"]*lib;[^"]*demo"/);
  }
  await page.close();
});

test('the search animation is seen live while the IDE searches; Escape stops the search, a second one the dialog', async () => {
  const space = workspace();
  // A name found nowhere, searched below /proc, /sys and /usr: the walk
  // takes seconds.
  const custom = ['proc', 'sys', 'usr'].map((folder) => `"Z:\\\\${folder}"=dword:00000001`).join('\n');
  writeFileSync(space.store, 'REGEDIT4\n\n' +
    '[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\CustomPaths]\n' + custom + '\n\n');
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:5:3`]);
  const page = await openPage(browser, run);
  await page.keyboard.press('Control+Shift+Enter');
  const dialog = page.getByRole('dialog', { name: 'Open File' });
  await dialog.waitFor();
  // No input is sent meanwhile: the pictures that come are the search's.
  const before = await page.evaluate(() => window.pathlark.screens);
  await page.waitForFunction((count) => window.pathlark.screens >= count + 2, before, { timeout: 5000 });
  await page.keyboard.press('Escape');
  await settled(page);
  // The animation stops with the search; the dialog waits for the person.
  const stopped = await page.evaluate(() => window.pathlark.screens);
  await new Promise((resolve) => setTimeout(resolve, 600));
  assert.ok(await page.evaluate(() => window.pathlark.screens) <= stopped + 1);
  assert.ok(await dialog.isVisible());
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached', timeout: 5000 });
  const ended = await interrupt(run);
  assert.equal(ended.code, 0);
  assert.doesNotMatch(readStore(space), /"Greet"=/);
  await page.close();
});

test('the configuration form from the Tools menu: a folder dropped on the library list, an entry dragged, AutoLoad clicked, OK stores it', async () => {
  const space = workspace();
  writeFileSync(space.store, storeWithLibrary(space));
  const run = await startUi(space);
  const page = await openPage(browser, run);
  const bar = page.getByRole('menubar');
  await bar.getByRole('menuitem', { name: 'Tools' }).click();
  await page.getByRole('menu').getByRole('menuitem', { name: 'Modify path settings...' }).click();
  const form = page.getByRole('dialog', { name: 'Customize path settings' });
  await form.waitFor();
  await form.getByRole('tab', { name: 'Library path' }).click();
  const list = form.locator('[data-name="DelphiList"]');
  await list.getByRole('option').first().waitFor();
  // A folder from the file manager, dropped below the list's one entry.
  const box = await list.boundingBox();
  await page.evaluate(({ uri, x, y }) => {
    const data = new DataTransfer();
    data.setData('text/uri-list', `${uri}\r\n`);
    document.getElementById('screen').dispatchEvent(new DragEvent('drop', {
      dataTransfer: data, bubbles: true, cancelable: true, clientX: x, clientY: y }));
  }, { uri: `file://${space.demo}`, x: box.x + 40, y: box.y + box.height - 10 });
  await page.waitForFunction(() =>
    document.querySelectorAll('[data-name="DelphiList"] [role="option"]').length === 2);
  const labels = () => list.getByRole('option').evaluateAll((rows) => rows.map((row) => row.getAttribute('aria-label')));
  assert.match((await labels())[1], /demo$/);
  // The new entry dragged above the first.
  const rows = list.getByRole('option');
  const from = await rows.nth(1).boundingBox();
  const onto = await rows.nth(0).boundingBox();
  await page.mouse.move(from.x + 60, from.y + from.height / 2);
  await page.mouse.down();
  for (let step = 1; step <= 5; ++step) {
    await page.mouse.move(onto.x + 60, from.y + from.height / 2 + ((onto.y - from.y) * step) / 5);
  }
  await page.mouse.up();
  await page.waitForFunction(() =>
    /demo$/.test(document.querySelector('[data-name="DelphiList"] [role="option"]')?.getAttribute('aria-label')));
  const autoLoad = form.getByRole('checkbox', { name: 'AutoLoad' });
  const before = await autoLoad.getAttribute('aria-checked');
  await autoLoad.click();
  await page.waitForFunction((was) =>
    document.querySelector('[data-name="chkAutoLoad"]').getAttribute('aria-checked') !== was, before);
  await form.getByRole('button', { name: 'OK' }).click();
  await form.waitFor({ state: 'detached' });
  assert.equal((await interrupt(run)).code, 0);
  const saved = readStore(space);
  assert.match(saved, before === 'true' ? /"AutoLoad"="0"/ : /"AutoLoad"="1"/);
  assert.match(saved, /"Search Path"="[^";]*demo;[^"]*lib"/);
  await page.close();
});

test('typing into the Open File dialog completes a name from its history, and Enter opens it', async () => {
  const space = workspace();
  const lib = `Z:${join(space.demo, 'lib').replaceAll('/', '\\\\')}\\\\`;
  writeFileSync(space.store, 'REGEDIT4\n\n' +
    '[HKEY_CURRENT_USER\\Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory]\n' +
    `"Greeter"="${lib}"\n\n`);
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  await page.keyboard.press('Control+Shift+Enter');
  const dialog = page.getByRole('dialog', { name: 'Open File' });
  await dialog.waitFor();
  // "program", found nowhere, stands selected: typing replaces it.
  await page.keyboard.type('Gr');
  await page.waitForFunction(() =>
    document.querySelector('[data-name="ComboFile"]')?.getAttribute('aria-label') === 'Greeter');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });
  await page.waitForFunction(() =>
    /Greeter\.pas$/.test(document.querySelector('#layers > g[data-class="TEditWindow"]')?.getAttribute('aria-label')));
  assert.equal((await interrupt(run)).code, 0);
  await page.close();
});

test('SIGTERM with a dialog open cancels it and closes the IDE: exit 0, nothing of the dialog stored', async () => {
  const space = workspace();
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  await page.keyboard.press('Control+Shift+Enter');
  await page.getByRole('dialog', { name: 'Open File' }).waitFor();
  await page.keyboard.type('Typed');
  await settled(page);
  run.child.kill('SIGTERM');
  assert.deepEqual(await run.exited, { code: 0, signal: null });
  assert.doesNotMatch(readStore(space), /OpenHistory\]\s*\n"/);
  await page.close();
});

test('a double click by the real clock selects the word under the pointer: typing replaces it', async () => {
  const space = workspace();
  const run = await startUi(space, ['--at', `${space.demo}/App.dpr:1:1`]);
  const page = await openPage(browser, run);
  const word = page.locator('[data-class="TEditControl"] text', { hasText: /^Greeter;$/ });
  const box = await word.boundingBox();
  // Inside "Greeter", the first seven of the text's eight characters.
  await page.mouse.dblclick(box.x + (box.width * 3.5) / 8, box.y + box.height / 2);
  await settled(page);
  await page.keyboard.type('Other');
  // A single click would have put the caret inside the word instead.
  await page.locator('[data-class="TEditControl"] text', { hasText: /^Other;$/ }).waitFor();
  assert.equal(await page.locator('[data-class="TEditControl"] text', { hasText: /Greeter/ }).count(), 0);
  assert.equal((await interrupt(run)).code, 0);
  await page.close();
});
