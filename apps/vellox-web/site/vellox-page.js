// The page around the viewer's program (vellox-web.js / .wasm): it gives the
// program its files, its screen, keys, pointer and speaker, and runs the
// file loop each time files are opened, dropped or named in the address.
//
// Address parameters:
//   src=URL   a file to show (same origin; several in order). The value is
//             the file's address as it stands, percent-escapes and all, so a
//             name with '#', '?', '&' or '%' is written with %23, %3F, %26 or
//             %25, as in a link to it
//   with=URL  a file the scenes use without showing it (a nested scene, ...)
//   baud=RATE the files arrive as over a modem line of RATE baud (300-115200);
//             Space or Enter shows the rest of a file at once
//   mode=MODE auto (the default: ANSI art in art mode, the rest in scene
//             mode), scene or art, as the viewer's --mode
//   codes=LIST in art mode, the boards' colour codes read: none, or names
//             separated by commas, as the viewer's --codes
//   bare=1    only the screen, 640x350 at 1:1 at the top-left (for iframes;
//             an art piece's 80x25 cells at 1:1 too)
//   connect=wss://HOST[:PORT]/PATH
//             calls the board behind that WebSocket gateway (ws:// for
//             127.0.0.1 only), when gateways.txt beside the page lists it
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
  const kKeyEvent = 1, kButtonDown = 2, kButtonUp = 3, kWheel = 4;
  const kModes = ['auto', 'scene', 'art'];
  // The names --codes takes (src/art/board_codes.cpp), any case.
  const kCodeNames = ['none', 'pcboard', 'avatar', 'ctrl-a', 'pipe', 'celerity', 'telegard',
    'wildcat', 'wwiv'];
  // vellox_run's status for a line rate that is no rate.
  const kExitRefused = 255;
  const kSpeakerVolume = 0.08;
  // The gateways this page may call, one address prefix a line, beside
  // index.html; without the file the page calls none.
  const kGatewayList = 'gateways.txt';
  // What a socket may hold of the board's bytes that the program has not
  // taken yet; a board that sends faster than that for long ends the call.
  const kMaxSocketQueue = 8 * 1024 * 1024;
  // socketState's answers, as src/platform/web/websocket_line.cpp reads them.
  const kConnecting = 0, kOpen = 1, kClosed = 2, kNeverOpened = 3, kFlooded = 4;
  const kNormalClose = 1000;

  const params = new URLSearchParams(location.search);
  const bare = params.get('bare') === '1';
  // The viewer's line rate, when the address names one.
  const baud = /^[0-9]+$/.test(params.get('baud') || '') ? params.get('baud') : '';
  // How the files are drawn, when the address says.
  const mode = kModes.includes(params.get('mode')) ? params.get('mode') : '';
  // Which boards' codes art mode reads, when the address says.
  const isCodeList = (list) => list.split(',').every(
    (name) => kCodeNames.includes(name.toLowerCase()));
  const codes = isCodeList(params.get('codes') || '-') ? params.get('codes') : '';
  // The top-level page may take the keyboard focus for the screen; a page
  // embedded in another takes it only when clicked, as any frame does.
  const embedded = window.self !== window.top;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(kScreenWidth, kScreenHeight);
  const messages = document.getElementById('messages');
  const sceneName = document.getElementById('scene-name');
  const picker = document.getElementById('picker');
  const buttonsForScenes = ['save', 'fullscreen'].map((id) => document.getElementById(id));
  const hangUpButton = document.getElementById('hangup');

  // What the page has done, for the tests and for anyone embedding it.
  // lastScene is the name of the file shown last, shownName that name as the
  // status line shows it; screenMessage the text the screen shows instead of
  // a scene (empty while a scene is shown). callState is where a call
  // stands (connecting, online 00:00:05, hung up), callBoard its address,
  // socketsOpened how many sockets the page has opened, downloads the names
  // of the files a board sent that the page offered as downloads.
  const state = window.velloxState = {
    ready: false, running: false, scenesShown: 0, lastScene: '', shownName: '',
    firstSceneMs: null, consoleText: '', messages: [], screenMessage: '',
    callState: '', callBoard: '', socketsOpened: 0, downloads: [],
  };

  const events = [];
  const sockets = new Map();
  let nextSocket = 1;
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

  // Save and Full screen serve a scene; with none shown they are off.
  let sceneOnScreen = false;
  function setSceneOnScreen(shown) {
    sceneOnScreen = shown;
    for (const button of buttonsForScenes) if (button) button.disabled = !shown;
    if (shown) state.screenMessage = '';
  }

  const kOpenHint = bare
    ? ['Click the screen, or drop files on it, to open them.']
    : ['Click the screen or Open files, or drop files on the page, to open them.'];
  const kWelcome = [...kOpenHint, '',
    'RIPscrip scenes and ANSI or WWIV text are shown one after another,',
    'as the desktop viewer shows them. Icons (.ICN), font files (.CHR)',
    'and RIPCLIP.BRD given with them are there for the scenes to use.'];

  // Shows `lines` on the screen in place of a scene (the first as its
  // headline); only while no run goes on, which owns the screen.
  function showScreenMessage(lines) {
    if (!state.ready || run) return;
    const text = lines.join('\n');
    Module.ccall('vellox_show_message', null, ['string'], [text]);
    setSceneOnScreen(false);
    state.screenMessage = text;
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
      if (canvas.width !== kScreenWidth || canvas.height !== kScreenHeight) {
        canvas.width = kScreenWidth;
        canvas.height = kScreenHeight;
      }
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    // An art piece's view: the canvas takes its size, and the page's 4:3
    // box stretches it as it does the screen.
    presentArt(rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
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
    // A call's state, as the desktop's window title shows it.
    callState(board, where) {
      state.callBoard = board;
      state.callState = where;
      document.title = `Vellox - ${board} - ${where}`;
      if (sceneName) sceneName.textContent = `${board} - ${where}`;
      if (hangUpButton) hangUpButton.disabled = where === 'hung up';
      if (where.startsWith('online')) setSceneOnScreen(true);
    },
    // What a call's download did, among the page's messages.
    callNotice(text) {
      message(text);
    },
    // A file the board sent, offered as the browser's download.
    offerDownload(name, bytes) {
      state.downloads.push(name);
      offerFile(name, bytes, 'application/octet-stream');
    },
    ...socketFunctions(),
    sceneShown(shown, path) {
      state.scenesShown += 1;
      state.lastScene = path;
      state.shownName = shown;
      if (state.firstSceneMs === null) state.firstSceneMs = performance.now();
      document.title = 'Vellox - ' + shown;
      if (sceneName) sceneName.textContent = shown;
      setSceneOnScreen(true);
    },
  };

  // The sockets of calls (src/platform/web/websocket_line.cpp): the bytes
  // that arrive are queued here until the program takes them, and each
  // arrival wakes the program's wait.
  function socketFunctions() {
    return {
      openSocket(url) {
        const id = nextSocket++;
        const entry = { socket: null, chunks: [], queued: 0, state: kConnecting, pending: [],
          closeCode: 0 };
        sockets.set(id, entry);
        try {
          entry.socket = new WebSocket(url, ['binary']);
        } catch (error) {
          entry.state = kNeverOpened;
          return id;
        }
        state.socketsOpened += 1;
        const socket = entry.socket;
        socket.binaryType = 'arraybuffer';
        socket.onopen = () => {
          entry.state = kOpen;
          for (const bytes of entry.pending) socket.send(bytes);
          entry.pending = [];
          wake();
        };
        socket.onmessage = (e) => {
          const bytes = typeof e.data === 'string' ? new TextEncoder().encode(e.data)
            : new Uint8Array(e.data);
          if (entry.queued + bytes.length > kMaxSocketQueue) {
            entry.state = kFlooded;
            socket.close(kNormalClose);
          } else if (entry.state === kOpen) {
            entry.chunks.push(bytes);
            entry.queued += bytes.length;
          }
          wake();
        };
        socket.onclose = (e) => {
          if (entry.state === kOpen) entry.state = kClosed;
          else if (entry.state === kConnecting) entry.state = kNeverOpened;
          entry.closeCode = e.code;
          wake();
        };
        return id;
      },
      socketState(id) {
        const entry = sockets.get(id);
        return entry ? entry.state : kNeverOpened;
      },
      // Copies what has arrived into `into` (a view of the program's
      // memory); how many bytes.
      socketReceive(id, into) {
        const entry = sockets.get(id);
        let given = 0;
        while (entry && entry.chunks.length > 0 && given < into.length) {
          const chunk = entry.chunks[0];
          const count = Math.min(chunk.length, into.length - given);
          into.set(chunk.subarray(0, count), given);
          given += count;
          if (count === chunk.length) entry.chunks.shift();
          else entry.chunks[0] = chunk.subarray(count);
        }
        if (entry) entry.queued -= given;
        return given;
      },
      socketSend(id, bytes) {
        const entry = sockets.get(id);
        if (!entry) return;
        if (entry.state === kOpen) entry.socket.send(bytes);
        else if (entry.state === kConnecting) entry.pending.push(bytes);
      },
      // Bytes sent and not yet on their way; none once the socket is gone.
      socketQueued(id) {
        const entry = sockets.get(id);
        if (!entry || entry.state === kConnecting) {
          return entry ? entry.pending.reduce((sum, bytes) => sum + bytes.length, 0) : 0;
        }
        return entry.state === kOpen ? entry.socket.bufferedAmount : 0;
      },
      socketCloseCode(id) {
        const entry = sockets.get(id);
        return entry ? entry.closeCode : 0;
      },
      closeSocket(id) {
        const entry = sockets.get(id);
        // With a status: a gateway answers a close without one by echoing
        // "no status", a code no close frame may carry.
        if (entry && entry.socket) entry.socket.close(kNormalClose);
        sockets.delete(id);
      },
    };
  }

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
      if (sceneOnScreen || document.fullscreenElement) toggleFullscreen();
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
    canvas.focus({ preventScroll: true });
    e.preventDefault();
    const point = screenPoint(e);
    queueEvent([kButtonDown, e.button, point.x, point.y, point.inside ? 1 : 0, 0, 0, 0]);
  });
  window.addEventListener('mouseup', (e) => {
    const point = screenPoint(e);
    queueEvent([kButtonUp, e.button, point.x, point.y, point.inside ? 1 : 0, 0, 0, 0]);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  // The wheel scrolls an art piece (the program ignores it otherwise).
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (e.deltaY !== 0) queueEvent([kWheel, Math.sign(e.deltaY), 0, 0, 0, 0, 0, 0]);
  }, { passive: false });
  // A click on a message screen (the empty page's hint) opens files.
  canvas.addEventListener('click', () => {
    if (state.ready && !run && state.screenMessage && picker) picker.click();
  });

  // ---- files ------------------------------------------------------------------

  // The name a file gets in the program's directory: no directory parts, no
  // wildcards, no control characters.
  function storedName(name) {
    const base = String(name).split(/[\\/]/).pop();
    if (base === '.' || base === '..') return '';
    return base.replace(/[\u0000-\u001f*?]/g, '_');
  }

  function isResource(name) {
    const upper = name.toUpperCase();
    return kResourceExtensions.some((extension) => upper.endsWith(extension));
  }

  // Stores a file: '' when stored, else why it was not.
  function store(name, bytes) {
    const previous = stored.get(name) || 0;
    if (bytes.length > kMaxFileBytes) {
      return `${name}: too large to open (${bytes.length} bytes; at most ${kMaxFileBytes})`;
    }
    if (storedBytes - previous + bytes.length > kMaxStoredBytes) {
      return `${name}: not opened, the files given so far take the page's memory ` +
        `(at most ${kMaxStoredBytes} bytes together); reload the page to start afresh`;
    }
    Module.FS.writeFile('/files/' + name, bytes);
    stored.set(name, bytes.length);
    storedBytes += bytes.length - previous;
    return '';
  }

  async function stopRun() {
    if (!run) return;
    Module._vellox_stop();
    events.length = 0;
    wake();
    await run;
  }

  // Shows the scenes among `files` ({name, bytes, show}) in the file loop.
  // `problems` are what kept other files from being opened: with no scene
  // to show they are shown on the screen, else only among the messages.
  async function showFiles(files, problems = []) {
    await stopRun();
    const scenes = [];
    problems = [...problems];
    for (const file of files) {
      const name = storedName(file.name);
      const refused = name ? store(name, file.bytes) : `${file.name}: not a file name`;
      if (refused) problems.push(refused);
      else if (file.show && !isResource(name)) scenes.push(name);
    }
    for (const problem of problems) message(problem);
    if (scenes.length === 0) {
      if (problems.length > 0) showScreenMessage([...problems, '', ...kOpenHint]);
      return;
    }
    state.running = true;
    if (!embedded) canvas.focus({ preventScroll: true });
    run = Module.ccall('vellox_run', 'number', ['string', 'string', 'string', 'string'],
      [baud, mode, codes, scenes.join('\n')], { async: true });
    let status = 0;
    try {
      status = await run;
    } finally {
      run = null;
      events.length = 0;
      state.running = false;
    }
    if (status === kExitRefused) {
      showScreenMessage([`baud=${baud}: not a rate from 300 to 115200`, '', ...kOpenHint]);
    }
  }

  async function readLocalFiles(fileList) {
    const files = [];
    const problems = [];
    for (const file of Array.from(fileList)) {
      if (file.size > kMaxFileBytes) {
        problems.push(`${file.name}: too large to open (${file.size} bytes; at most ${kMaxFileBytes})`);
        continue;
      }
      files.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), show: true });
    }
    return { files, problems };
  }

  // The last part of an address's path, decoded: the file's own name.
  function nameInPath(pathname) {
    const last = pathname.split('/').pop() || '';
    try {
      return decodeURIComponent(last);
    } catch (error) {
      return last;  // a '%' that starts no escape is part of the name
    }
  }

  // Fetches the file `address` names: {file} or {problem}.
  async function fetchFile(address, show) {
    const what = `${show ? 'src' : 'with'}=${address}`;
    if (address === '') return { problem: `${what}: names no file` };
    let target;
    try {
      target = new URL(address, location.href);
    } catch (error) {
      return { problem: `${what}: not a valid address` };
    }
    if (target.origin !== location.origin) {
      return { problem: `${what}: only files from this site can be opened` };
    }
    const folder = { problem: `${what}: a folder, not a file` };
    if (target.pathname.endsWith('/')) return folder;
    let response;
    try {
      response = await fetch(target.href);
    } catch (error) {
      return { problem: `${what}: cannot be loaded (${error.message})` };
    }
    // A server answers a folder named without its '/' by sending the
    // browser on to the folder.
    if (new URL(response.url).pathname.endsWith('/')) return folder;
    if (!response.ok) {
      return { problem: `${what}: cannot be loaded (${response.status} ${response.statusText})`.trim() };
    }
    const length = Number(response.headers.get('Content-Length') || 0);
    if (length > kMaxFileBytes) {
      return { problem: `${what}: too large to open (${length} bytes; at most ${kMaxFileBytes})` };
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    return { file: { name: nameInPath(target.pathname), bytes, show } };
  }

  // The src and with values as written in the address: a value is an
  // address itself, so its percent-escapes are left for the fetch (which
  // URLSearchParams would undo, turning %23 back into a fragment's '#').
  function addressedFiles() {
    const found = [];
    for (const part of location.search.replace(/^\?/, '').split('&')) {
      const equals = part.indexOf('=');
      const key = decodeURIComponent(equals < 0 ? part : part.slice(0, equals));
      if (key === 'src' || key === 'with') {
        found.push({ address: equals < 0 ? '' : part.slice(equals + 1), show: key === 'src' });
      }
    }
    return found;
  }

  async function openFromAddress() {
    const problems = [];
    const rate = params.get('baud');
    if (rate !== null && !/^[0-9]+$/.test(rate)) problems.push(`baud=${rate}: not a rate`);
    const asked = params.get('mode');
    if (asked !== null && !kModes.includes(asked)) {
      problems.push(`mode=${asked}: not auto, scene or art`);
    }
    const list = params.get('codes');
    if (list !== null && !isCodeList(list)) {
      problems.push(`codes=${list}: not none or names of ${kCodeNames.slice(1).join(', ')}`);
    }
    const connect = params.get('connect');
    if (connect !== null) {
      for (const problem of problems) message(problem);
      await callBoard(connect);
      return;
    }
    const requests = addressedFiles().map((file) => fetchFile(file.address, file.show));
    if (requests.length === 0) {
      for (const problem of problems) message(problem);
      return;
    }
    const results = await Promise.all(requests);
    for (const result of results) if (result.problem) problems.push(result.problem);
    await showFiles(results.filter((result) => result.file).map((result) => result.file), problems);
  }

  // ---- calls -----------------------------------------------------------------

  // `text` as a gateway's address: a URL, or why it is none. Only wss://,
  // or ws:// to this machine; no user, password or fragment.
  function gatewayAddress(text) {
    let url;
    try {
      url = new URL(text);
    } catch (error) {
      return 'not an address';
    }
    if (url.protocol !== 'wss:' && url.protocol !== 'ws:') return 'not a wss:// address';
    if (url.protocol === 'ws:' && url.hostname !== '127.0.0.1') {
      return 'ws:// is for 127.0.0.1 only; a gateway elsewhere needs wss://';
    }
    if (url.username || url.password || url.hash) return 'no user, password or # in a gateway';
    return url;
  }

  // The gateways the page's owner lets it call: gateways.txt's addresses
  // ('#' starts a comment); none when the file is missing.
  async function allowedGateways() {
    let response;
    try {
      response = await fetch(new URL(kGatewayList, location.href), { cache: 'no-store' });
    } catch (error) {
      return [];
    }
    if (!response.ok) return [];
    const allowed = [];
    (await response.text()).split(/\r?\n/).forEach((line, index) => {
      const text = line.replace(/#.*/, '').trim();
      if (text === '') return;
      const url = gatewayAddress(text);
      if (typeof url === 'string') message(`${kGatewayList}:${index + 1}: ${text}: ${url}`);
      else allowed.push(url);
    });
    return allowed;
  }

  // Whether `url` lies under the listed `prefix`: the same scheme, host and
  // port, its path the prefix's or below it (at a '/', so /bbs does not
  // let /bbs-other through), and the same query.
  function underPrefix(url, prefix) {
    if (url.protocol !== prefix.protocol || url.hostname !== prefix.hostname
        || url.port !== prefix.port || url.search !== prefix.search) {
      return false;
    }
    const path = prefix.pathname;
    return url.pathname === path
      || url.pathname.startsWith(path.endsWith('/') ? path : path + '/');
  }

  // The gateway `text` names, as the URL the list was checked against (and
  // so the one called), or why the page may not call it.
  async function permittedGateway(text) {
    const url = gatewayAddress(text);
    if (typeof url === 'string') return url;
    const allowed = await allowedGateways();
    if (allowed.length === 0) {
      return `this page calls no boards (no ${kGatewayList} beside it lists a gateway)`;
    }
    if (!allowed.some((prefix) => underPrefix(url, prefix))) {
      return `this page may not call that gateway (${kGatewayList} does not list it)`;
    }
    return url;
  }

  // Calls the board behind the gateway `address` names, when the page may.
  async function callBoard(address) {
    await stopRun();
    const gateway = await permittedGateway(address);
    if (typeof gateway === 'string') {
      message(`connect=${address}: ${gateway}`);
      showScreenMessage([`connect=${address}: ${gateway}`, '', ...kOpenHint]);
      return;
    }
    state.running = true;
    if (!embedded) canvas.focus({ preventScroll: true });
    run = Module.ccall('vellox_call', 'number', ['string'], [gateway.href], { async: true });
    try {
      await run;
    } finally {
      run = null;
      events.length = 0;
      state.running = false;
      if (hangUpButton) hangUpButton.disabled = true;
    }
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
    const base = (state.lastScene.split(/[\\/]/).pop() || 'screen').replace(/\.[^.]*$/, '');
    offerFile(base + '.png', bytes, 'image/png');
  }

  // Hands `bytes` to the browser as a download named `name`.
  function offerFile(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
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

  async function openLocalFiles(fileList) {
    const { files, problems } = await readLocalFiles(fileList);
    await showFiles(files, problems);
  }

  function setUpControls() {
    picker.addEventListener('change', async (e) => {
      const files = e.target.files;
      await openLocalFiles(files);
      e.target.value = '';
    });
    document.addEventListener('dragover', (e) => {
      e.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', async (e) => {
      e.preventDefault();
      document.body.classList.remove('dragging');
      await openLocalFiles(e.dataTransfer.files);
    });
    if (bare) {
      document.body.classList.add('bare');
      document.body.replaceChildren(canvas, picker);
      return;
    }
    new ResizeObserver(fitScreen).observe(document.getElementById('screen-box'));
    fitScreen();
    document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
    document.getElementById('save').addEventListener('click', saveScreen);
    hangUpButton.addEventListener('click', () => stopRun());
  }

  // ---- start ------------------------------------------------------------------

  setUpControls();
  setSceneOnScreen(false);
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
      if (addressedFiles().length === 0 && !params.has('connect')) showScreenMessage(kWelcome);
      openFromAddress().catch((error) => message('Error: ' + error));
    },
  };
  const script = document.createElement('script');
  script.src = 'vellox-web.js';
  document.head.appendChild(script);
})();
