// The page of `pathlark ui`: shows the simulated IDE's screen, drawn by the
// IDE as SVG, and sends the person's mouse, wheel, keys and drops to it
// over one WebSocket. The protocol is described in ui/PageSession.h.
'use strict';

(() => {
  const svgNamespace = 'http://www.w3.org/2000/svg';
  const token = new URLSearchParams(location.search).get('token') || '';
  const screen = document.getElementById('screen');
  const layers = document.getElementById('layers');
  const status = document.getElementById('status');

  let socket = null;
  let sequence = 0;
  let ended = false;
  const waiting = new Map(); // sequence number -> time sent
  // What tests and the benchmark read.
  const figures = { latencies: [], sent: 0, acknowledged: 0, screens: 0, screenBytes: 0, applyMs: 0, receivedAt: [], notes: [] };
  window.pathlark = figures;

  function say(text, alert) {
    status.textContent = text;
    status.classList.toggle('alert', !!alert);
    if (text) figures.notes.push(text);
  }

  function end(text) {
    ended = true;
    document.body.classList.add('gone');
    say(text, true);
  }

  function send(event) {
    if (!socket || socket.readyState !== WebSocket.OPEN || ended) return;
    event.seq = ++sequence;
    figures.sent = sequence;
    waiting.set(event.seq, performance.now());
    socket.send(JSON.stringify(event));
  }

  // Every input up to `ack` was taken; the picture that shows it is drawn
  // at the next frame.
  function acknowledge(ack) {
    figures.acknowledged = Math.max(figures.acknowledged, ack);
    requestAnimationFrame(() => {
      const now = performance.now();
      for (const [number, sent] of waiting) {
        if (number > ack) continue;
        figures.latencies.push(now - sent);
        waiting.delete(number);
      }
      if (figures.latencies.length > 20000) figures.latencies.splice(0, 10000);
    });
  }

  function layerOf(markup) {
    const holder = document.createElementNS(svgNamespace, 'g');
    holder.innerHTML = markup;
    return holder.firstElementChild;
  }

  function apply(message) {
    if (Number(screen.getAttribute('width')) !== message.width ||
        Number(screen.getAttribute('height')) !== message.height) {
      screen.setAttribute('width', message.width);
      screen.setAttribute('height', message.height);
      screen.setAttribute('viewBox', `0 0 ${message.width} ${message.height}`);
    }
    const present = new Map();
    for (const layer of Array.from(layers.children)) present.set(layer.dataset.hwnd, layer);
    for (const [handle, markup] of Object.entries(message.layers)) {
      const layer = layerOf(markup);
      if (!layer) continue;
      const old = present.get(handle);
      if (old) old.replaceWith(layer); else layers.appendChild(layer);
      present.set(handle, layer);
    }
    // A window whose painting or description changed: its attributes and
    // its painting are replaced, its children stay.
    for (const [handle, markup] of Object.entries(message.windows || {})) {
      const fresh = layerOf(markup);
      const old = layers.querySelector(`g[data-hwnd="${handle}"]`);
      if (!fresh || !old) continue;
      for (const name of old.getAttributeNames()) {
        if (!fresh.hasAttribute(name)) old.removeAttribute(name);
      }
      for (const name of fresh.getAttributeNames()) old.setAttribute(name, fresh.getAttribute(name));
      const paint = fresh.querySelector(':scope > g[data-paint]');
      const oldPaint = old.querySelector(':scope > g[data-paint]');
      if (paint && oldPaint) oldPaint.replaceWith(paint);
    }
    const wanted = new Set(message.order);
    for (const [handle, layer] of present) {
      if (!wanted.has(handle)) {
        layer.remove();
        present.delete(handle);
      }
    }
    // Bottom first, as the IDE stacks them; moved only where they differ.
    const current = Array.from(layers.children, (layer) => layer.dataset.hwnd);
    if (current.join() !== message.order.join()) {
      for (const handle of message.order) {
        const layer = present.get(handle);
        if (layer) layers.appendChild(layer);
      }
    }
  }

  function receive(text) {
    figures.receivedAt.push(performance.now());
    if (figures.receivedAt.length > 100) figures.receivedAt.shift();
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    switch (message.type) {
      case 'screen':
        figures.screens += 1;
        figures.screenBytes += text.length;
        {
          const started = performance.now();
          apply(message);
          figures.applyMs += performance.now() - started;
        }
        acknowledge(message.ack);
        if (status.textContent.startsWith('Connecting')) say('');
        break;
      case 'ack':
        acknowledge(message.ack);
        break;
      case 'note':
        say(message.text);
        break;
      case 'taken':
        end('Another page took over the IDE. Reload this page to take it back.');
        break;
      case 'closed':
        end('The IDE was closed.');
        break;
    }
  }

  function connect() {
    socket = new WebSocket(`ws://${location.host}/socket?token=${encodeURIComponent(token)}`);
    socket.onmessage = (event) => receive(event.data);
    socket.onclose = () => {
      if (!ended) end('The connection to the IDE was lost.');
    };
  }

  // Screen coordinates of a pointer event.
  function point(event) {
    const box = screen.getBoundingClientRect();
    const width = Number(screen.getAttribute('width'));
    const height = Number(screen.getAttribute('height'));
    return {
      x: Math.floor(((event.clientX - box.left) * width) / box.width),
      y: Math.floor(((event.clientY - box.top) * height) / box.height),
    };
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
  }

  // Mouse and wheel.
  let lastMove = null;
  let moveQueued = false;
  screen.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    screen.focus();
    try {
      screen.setPointerCapture(event.pointerId); // drags go on outside the screen
    } catch {
      // A pointer that is no longer down.
    }
    send({ type: 'mouse', action: 'down', button: event.button, ...point(event), mods: modifiers(event) });
  });
  screen.addEventListener('pointerup', (event) => {
    event.preventDefault();
    send({ type: 'mouse', action: 'up', button: event.button, ...point(event), mods: modifiers(event) });
  });
  screen.addEventListener('pointermove', (event) => {
    const at = point(event);
    if (lastMove && lastMove.x === at.x && lastMove.y === at.y) return;
    lastMove = at;
    // One move a frame is all a person can see.
    if (moveQueued) return;
    moveQueued = true;
    requestAnimationFrame(() => {
      moveQueued = false;
      send({ type: 'mouse', action: 'move', ...lastMove });
    });
  });
  screen.addEventListener('contextmenu', (event) => event.preventDefault());
  let wheelRest = 0;
  screen.addEventListener('wheel', (event) => {
    event.preventDefault();
    // A notch is 100 pixels or 3 lines in the browser; away from the person is up.
    wheelRest += event.deltaMode === 1 ? event.deltaY * 33.4 : event.deltaY;
    const notches = Math.trunc(wheelRest / 100);
    if (notches === 0) return;
    wheelRest -= notches * 100;
    send({ type: 'wheel', ...point(event), notches: -notches, mods: modifiers(event) });
  }, { passive: false });

  // Keys: everything goes to the IDE except reloading and the browser's own
  // tools; F10, Alt, Tab, Escape and Ctrl+letters are the IDE's.
  const modifierKeys = new Set(['Shift', 'Control', 'Meta', 'OS', 'CapsLock', 'NumLock',
    'ScrollLock', 'AltGraph', 'Dead', 'Unidentified', 'Process', 'Compose']);
  function browserKey(event) {
    return event.key === 'F5' || event.key === 'F11' || event.key === 'F12' ||
      ((event.ctrlKey || event.metaKey) && (event.key === 'r' || event.key === 'R'));
  }
  let altAlone = false;
  document.addEventListener('keydown', (event) => {
    if (browserKey(event) || event.isComposing) return;
    event.preventDefault();
    if (event.key === 'Alt') {
      altAlone = true;
      return;
    }
    altAlone = false;
    if (modifierKeys.has(event.key)) return;
    if ([...event.key].length === 1 && !event.ctrlKey && !event.altKey && !event.metaKey) {
      send({ type: 'char', text: event.key });
      return;
    }
    const key = event.keyCode;
    if (key > 0 && key < 255) send({ type: 'key', vk: key, mods: modifiers(event) });
  });
  document.addEventListener('keyup', (event) => {
    if (event.key !== 'Alt') return;
    event.preventDefault();
    // Alt pressed and released alone enters the menu bar.
    if (altAlone) send({ type: 'key', vk: 18, mods: 0 });
    altAlone = false;
  });
  document.addEventListener('compositionend', (event) => {
    if (event.data) send({ type: 'char', text: event.data });
  });

  // Files and folders dropped from a file manager.
  const dropHint = 'The browser does not tell a page where files dragged in from outside lie. ' +
    'Drop the same folders with: pathlark paths library drop PATH... (or paths custom drop PATH...)';
  screen.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  screen.addEventListener('drop', (event) => {
    event.preventDefault();
    const data = event.dataTransfer;
    const text = data.getData('text/uri-list') || data.getData('text/plain') || '';
    const paths = [];
    let hidden = false;
    let other = false;
    for (const raw of text.split(/\r?\n/)) {
      const line = raw.trim();
      if (!line || line.startsWith('#')) continue;
      if (line.startsWith('file:')) {
        try {
          const url = new URL(line);
          if (url.host && url.host !== 'localhost') {
            other = true;
            continue;
          }
          paths.push(decodeURIComponent(url.pathname));
        } catch {
          other = true;
        }
      } else if (line.startsWith('/')) {
        paths.push(line);
      } else if (line.startsWith('about:blank#blocked')) {
        hidden = true;
      } else {
        other = true;
      }
    }
    if (paths.length > 0) {
      send({ type: 'drop', ...point(event), paths: paths.slice(0, 256) });
    } else if (hidden || data.files.length > 0) {
      say(dropHint);
    } else if (other || text) {
      say('Only files and folders can be dropped on the IDE; that was ignored.');
    }
  });

  connect();
  screen.focus();
})();
