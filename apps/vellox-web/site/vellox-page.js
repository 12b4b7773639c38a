// The page around the viewer's program (vellox-web.js / .wasm): it gives the
// program its files, its screen, keys, pointer and speaker, and runs the
// file loop each time files are opened, dropped or named in the address.
//
// Address parameters:
//   src=URL   a file to show (same origin; several in order)
//   with=URL  a file the scenes use without showing it (a nested scene, ...)
//   baud=RATE the files arrive as over a modem line of RATE baud (300-115200);
//             Space or Enter shows the rest of a file at once
//   bare=1    only the screen, 640x350 at 1:1 at the top-left (for iframes)
'use strict';

(() => {
  const kScreenWidth = 640;
  const kScreenHeight = 350;
  // A file larger than this is refused: it has to be held in the page's
  // memory whole, and no scene of the time came near it.
  const kMaxFileBytes = 16 * 1024 * 1024;
  // All files given to the page together.
  const kMaxStoredBytes = 64 * 1024 * 1024;
  // Files the scenes use rather than show: icons, font files, the clipboard.
  const kResourceExtensions = ['.ICN', '.CHR', '.BRD'];
  // The keys that are not characters, in the order of WebKey in
  // src/platform/web/web_keyboard.h (index 0 is a character).
  const kNamedKeys = ['', 'Escape', 'Enter', 'Backspace', 'Tab', 'ArrowUp', 'ArrowDown',
    'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12'];
  const kOtherKey = kNamedKeys.length;
  const kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kAltGrBit = 8;
  const kKeyEvent = 1, kButtonDown = 2, kButtonUp = 3;
  const kSpeakerVolume = 0.08;

  const params = new URLSearchParams(location.search);
  const bare = params.get('bare') === '1';
  // The viewer's own option for the line rate, when the address names one.
  const baudOption = /^[0-9]+$/.test(params.get('baud') || '') ? [`--baud=${params.get('baud')}`] : [];
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(kScreenWidth, kScreenHeight);
  const messages = document.getElementById('messages');
  const sceneName = document.getElementById('scene-name');

  // What the page has done, for the tests and for anyone embedding it.
  const state = window.velloxState = {
    ready: false, running: false, scenesShown: 0, lastScene: '', firstSceneMs: null,
    consoleText: '', messages: [],
  };

  const events = [];
  let wakeWaiter = null;
  let run = null;
  let storedBytes = 0;
  const stored = new Map();
  let audio = null;
  let audioAllowed = false;

  function message(text) {
    state.messages.push(text);
    if (messages) {
      messages.textContent += text + '\n';
      messages.scrollTop = messages.scrollHeight;
    }
  }

  function wake() {
    if (wakeWaiter) wakeWaiter();
  }

  function queueEvent(event) {
    if (!run) return;
    events.push(event);
    wake();
  }

  // ---- the program's side (src/platform/web/web_host.cpp) ------------------

  const page = {
    present(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    nextEvent() {
      return events.shift() || null;
    },
    waitForInput(milliseconds) {
      return new Promise((resolve) => {
        let timer = 0;
        const done = () => {
          clearTimeout(timer);
          if (wakeWaiter === done) wakeWaiter = null;
          resolve();
        };
        timer = setTimeout(done, Math.max(0, milliseconds));
        wakeWaiter = done;
      });
    },
    // A turn for the page without the delay timers have when nested.
    yieldToPage() {
      return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          channel.port1.close();
          resolve();
        };
        channel.port2.postMessage(0);
      });
    },
    showPointer(shown) {
      canvas.style.cursor = shown ? 'default' : 'none';
    },
    tone(frequencyHz) {
      if (frequencyHz <= 0) {
        if (audio) audio.gain.gain.setValueAtTime(0, audio.context.currentTime);
        return;
      }
      if (!startAudio()) return;
      const now = audio.context.currentTime;
      audio.oscillator.frequency.setValueAtTime(frequencyHz, now);
      audio.gain.gain.setValueAtTime(kSpeakerVolume, now);
    },
    consoleText(text) {
      state.consoleText += text;
      for (const line of text.split('\n')) if (line.trim() !== '') message(line);
    },
    sceneShown(path) {
      state.scenesShown += 1;
      state.lastScene = path;
      if (state.firstSceneMs === null) state.firstSceneMs = performance.now();
      document.title = 'Vellox - ' + path;
      if (sceneName) sceneName.textContent = path;
    },
  };

  // The speaker: a square wave, started only once the user has pressed a key
  // or a button, as browsers allow sound only then.
  function startAudio() {
    if (audio) return true;
    if (!audioAllowed || typeof AudioContext === 'undefined') return false;
    const audioContext = new AudioContext();
    const oscillator = audioContext.createOscillator();
    const gain = audioContext.createGain();
    oscillator.type = 'square';
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audioContext.destination);
    oscillator.start();
    audio = { context: audioContext, oscillator, gain };
    return true;
  }

  // ---- keys and pointer -----------------------------------------------------

  function keyEvent(e) {
    let key = kNamedKeys.indexOf(e.key);
    let character = 0;
    if (key <= 0) {
      const characters = Array.from(e.key);
      if (characters.length === 1) {
        key = 0;
        character = characters[0].codePointAt(0);
      } else {
        key = kOtherKey;
      }
    }
    let place = 0;
    const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code || '');
    if (code) place = (code[1] || code[2]).toLowerCase().charCodeAt(0);
    const altGr = e.getModifierState && e.getModifierState('AltGraph');
    let bits = e.shiftKey ? kShiftBit : 0;
    if (altGr) {
      bits |= kAltGrBit;
    } else {
      if (e.ctrlKey) bits |= kCtrlBit;
      if (e.altKey || e.metaKey) bits |= kAltBit;
    }
    return [kKeyEvent, key, character, place, bits, 0, 0, 0];
  }

  function toggleFullscreen() {
    const box = document.getElementById('screen-box') || canvas;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
  }

  document.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement) return;
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    audioAllowed = true;
    // Alt+Enter belongs to the window, as in the desktop viewer.
    if (e.key === 'Enter' && e.altKey) {
      toggleFullscreen();
      e.preventDefault();
      return;
    }
    // The browser keeps its reload, full-screen and developer keys.
    if (['F5', 'F11', 'F12'].includes(e.key) && !e.altKey && !e.ctrlKey) return;
    if (!run) return;
    if (document.activeElement instanceof HTMLButtonElement) document.activeElement.blur();
    e.preventDefault();
    queueEvent(keyEvent(e));
  });

  function screenPoint(e) {
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - rect.left) * kScreenWidth) / rect.width);
    const y = Math.floor(((e.clientY - rect.top) * kScreenHeight) / rect.height);
    const inside = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
    return { x: Math.min(Math.max(x, 0), kScreenWidth - 1),
      y: Math.min(Math.max(y, 0), kScreenHeight - 1), inside };
  }

  canvas.addEventListener('mousedown', (e) => {
    audioAllowed = true;
    canvas.focus();
    e.preventDefault();
    const point = screenPoint(e);
    queueEvent([kButtonDown, e.button, point.x, point.y, point.inside ? 1 : 0, 0, 0, 0]);
  });
  window.addEventListener('mouseup', (e) => {
    const point = screenPoint(e);
    queueEvent([kButtonUp, e.button, point.x, point.y, point.inside ? 1 : 0, 0, 0, 0]);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- files ------------------------------------------------------------------

  // The name a file gets in the program's directory: no directory parts, no
  // wildcards, no control characters.
  function storedName(name) {
    const base = String(name).split(/[\\/]/).pop();
    return base.replace(/[\u0000-\u001f*?]/g, '_');
  }

  function isResource(name) {
    const upper = name.toUpperCase();
    return kResourceExtensions.some((extension) => upper.endsWith(extension));
  }

  function store(name, bytes) {
    const previous = stored.get(name) || 0;
    if (bytes.length > kMaxFileBytes) {
      message(`${name}: too large to open (${bytes.length} bytes; at most ${kMaxFileBytes})`);
      return false;
    }
    if (storedBytes - previous + bytes.length > kMaxStoredBytes) {
      message(`${name}: not opened, the files given so far take the page's memory ` +
        `(at most ${kMaxStoredBytes} bytes together); reload the page to start afresh`);
      return false;
    }
    Module.FS.writeFile('/files/' + name, bytes);
    stored.set(name, bytes.length);
    storedBytes += bytes.length - previous;
    return true;
  }

  async function stopRun() {
    if (!run) return;
    Module._vellox_stop();
    events.length = 0;
    wake();
    await run;
  }

  // Shows the scenes among `files` ({name, bytes, show}) in the file loop.
  async function showFiles(files) {
    await stopRun();
    const scenes = [];
    for (const file of files) {
      const name = storedName(file.name);
      if (!name || !store(name, file.bytes)) continue;
      if (file.show && !isResource(name)) scenes.push(name);
    }
    if (scenes.length === 0) return;
    state.running = true;
    canvas.focus();
    const args = [...baudOption, ...scenes];
    run = Module.ccall('vellox_run', 'number', ['string'], [args.join('\n')], { async: true });
    try {
      await run;
    } finally {
      run = null;
      events.length = 0;
      state.running = false;
    }
  }

  async function readLocalFiles(fileList) {
    const files = [];
    for (const file of Array.from(fileList)) {
      if (file.size > kMaxFileBytes) {
        message(`${file.name}: too large to open (${file.size} bytes; at most ${kMaxFileBytes})`);
        continue;
      }
      files.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), show: true });
    }
    return files;
  }

  async function fetchFile(url, show) {
    let target;
    try {
      target = new URL(url, location.href);
    } catch (error) {
      message(`${url}: not a valid address`);
      return null;
    }
    if (target.origin !== location.origin) {
      message(`${url}: only files from this site can be opened`);
      return null;
    }
    const response = await fetch(target.href);
    if (!response.ok) {
      message(`${url}: cannot be loaded (${response.status})`);
      return null;
    }
    const length = Number(response.headers.get('Content-Length') || 0);
    if (length > kMaxFileBytes) {
      message(`${url}: too large to open (${length} bytes; at most ${kMaxFileBytes})`);
      return null;
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    const name = decodeURIComponent(target.pathname.split('/').pop() || '');
    return { name, bytes, show };
  }

  async function openFromAddress() {
    const requests = [];
    for (const [key, value] of params) {
      if (key === 'src' || key === 'with') requests.push(fetchFile(value, key === 'src'));
    }
    const baud = params.get('baud');
    if (baud !== null && !/^[0-9]+$/.test(baud)) message(`baud=${baud}: not a rate`);
    if (requests.length === 0) return;
    const files = (await Promise.all(requests)).filter((file) => file !== null);
    await showFiles(files);
  }

  function saveScreen() {
    if (!state.ready) return;
    // Called directly, not through ccall: a run may be waiting, and ccall
    // would take its wait for this call's.
    const path = '/tmp/vellox-screen.png';
    if (!Module._vellox_save_png()) {
      message('Nothing to save yet.');
      return;
    }
    const bytes = Module.FS.readFile(path);
    Module.FS.unlink(path);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const base = (state.lastScene.split(/[\\/]/).pop() || 'screen').replace(/\.[^.]*$/, '');
    link.download = base + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The largest 4:3 picture that fits the box, in whole device pixels.
  function fitScreen() {
    const box = document.getElementById('screen-box');
    const ratio = window.devicePixelRatio || 1;
    const width = Math.min(box.clientWidth, (box.clientHeight * 4) / 3);
    const devicePixels = Math.max(1, Math.floor((width * ratio) / 4));
    canvas.style.width = (devicePixels * 4) / ratio + 'px';
    canvas.style.height = (devicePixels * 3) / ratio + 'px';
  }

  function setUpControls() {
    if (bare) {
      document.body.classList.add('bare');
      document.body.replaceChildren(canvas);
      return;
    }
    new ResizeObserver(fitScreen).observe(document.getElementById('screen-box'));
    fitScreen();
    document.getElementById('picker').addEventListener('change', async (e) => {
      const files = await readLocalFiles(e.target.files);
      e.target.value = '';
      await showFiles(files);
    });
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
    document.getElementById('save').addEventListener('click', saveScreen);
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', async (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      await showFiles(await readLocalFiles(e.dataTransfer.files));
    });
  }

  // ---- start ------------------------------------------------------------------

  setUpControls();
  context.fillStyle = '#000';
  context.fillRect(0, 0, kScreenWidth, kScreenHeight);
  window.addEventListener('error', (e) => message('Error: ' + e.message));

  window.Module = {
    velloxPage: page,
    print: (text) => message(text),
    printErr: (text) => message(text),
    onAbort: (what) => message('The viewer stopped: ' + what),
    onRuntimeInitialized() {
      state.ready = true;
      openFromAddress().catch((error) => message('Error: ' + error));
    },
  };
  const script = document.createElement('script');
  script.src = 'vellox-web.js';
  document.head.appendChild(script);
})();
