#!/usr/bin/python3
"""The web page in headless Chromium, against the renderer.

Run by scripts/test-web.sh, which builds the page, serves a copy of it with
the examples beside it and names the renderer and the directories here:

    test_page.py URL RENDERER EXAMPLES SERVED WORKDIR DEFAULT_URL SITE GATEWAY

SERVED is the folder served as examples/ beside the page (the examples and
files made for the test); DEFAULT_URL serves the page as serve-web.sh does by
default. SITE is the folder the page is served from (its gateways.txt is
written here), GATEWAY the program that serves the test board behind telnetd
and websockify for the page's calls. Every example's canvas is compared colour for colour with the renderer's
picture of the same scene (status line included, as the page shows it), and
the page is driven with clicks and keys the way a user drives it: a button's
host text, a choice from a pick list, Enter to go on, Esc to stop. The
browser's console must stay free of errors throughout.
"""

import base64
import contextlib
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 350
BASE_URL, RENDERER, EXAMPLES, SERVED, WORKDIR, DEFAULT_URL, SITE, GATEWAY = sys.argv[1:9]
# Scenes that another scene reads: loaded beside the scene, not shown.
COMPANIONS = {"NESTED.RIP": ["NESTPART.RIP"]}
# BUTTONS.RIP: the "Messages" button sends "M" and a carriage return.
BUTTON_POINT = (120, 68)
# PICKLIST.RIP: the list is open when the scene ends; "Green" is its second row.
PICK_POINT = (300, 163)

failures = []


def check(condition, what):
    if condition:
        print(f"ok   {what}")
    else:
        print(f"FAIL {what}")
        failures.append(what)


# ---- the renderer's pictures ------------------------------------------------------


def read_indexed_png(path, size=(WIDTH, HEIGHT)):
    """The palette (RGB triples) and the index of every pixel of a palette
    PNG as the renderer writes it (1, 2, 4 or 8 bits a pixel), of `size`
    (None: any, and the size comes third)."""
    data = open(path, "rb").read()
    pos, palette, idat, depth = 8, None, b"", 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert size is None or (width, height) == size, path
            assert colour == 3 and depth in (1, 2, 4, 8), path
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        # Below 8 bits a pixel the filters work on whole bytes.
        for x in range(stride):
            left = row[x - 1] if x else 0
            up = previous[x]
            upper_left = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + left) & 255
            elif kind == 2:
                row[x] = (row[x] + up) & 255
            elif kind == 3:
                row[x] = (row[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                row[x] = (row[x] + predictor) & 255
        previous = row
        per_byte, mask = 8 // depth, (1 << depth) - 1
        rows.append(bytes((row[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask
                          for x in range(width)))
    if size is None:
        return palette, b"".join(rows), (width, height)
    return palette, b"".join(rows)


def render(name, files, *options, source=EXAMPLES):
    """The renderer's picture of the last of `files`, run in a fresh copy of
    `source` as scripts/render-examples.sh runs them."""
    work = os.path.join(WORKDIR, "render-" + name)
    shutil.rmtree(work, ignore_errors=True)
    shutil.copytree(source, work, ignore=shutil.ignore_patterns("HUGE.RIP", "TOOLARGE.RIP"))
    out = os.path.join(WORKDIR, "pictures-" + name)
    shutil.rmtree(out, ignore_errors=True)
    # Scene mode unless the options say: the .ANS examples stand for what a
    # board sends, which is how the page is opened for them too.
    if "--mode" not in options:
        options = ("--mode", "scene", *options)
    result = subprocess.run([RENDERER, "--status-line", *options, "-o", out + "/", *files],
                            cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise AssertionError(f"the renderer failed on {files}: {result.stderr}")
    # A file's picture is named after it, whatever its extension was.
    pictures = os.listdir(out)
    if len(pictures) == 1:
        return os.path.join(out, pictures[0])
    return os.path.join(out, os.path.splitext(files[-1])[0] + ".png")


# ---- the page ---------------------------------------------------------------------------

options = Options()
for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=900,600",
                 "--disable-dev-shm-usage", "--autoplay-policy=no-user-gesture-required"]:
    options.add_argument(argument)
options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
# The Save button's downloads land in the work directory.
options.add_experimental_option("prefs", {"download.default_directory": WORKDIR,
                                          "download.prompt_for_download": False})
driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
driver.set_script_timeout(30)


def console_errors():
    return [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]


def page_state():
    return driver.execute_script("return window.velloxState || null")


def wait_for(condition, what, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        state = page_state()
        if state and condition(state):
            return state
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}: {page_state()}")


def open_page(query):
    """The page at `query`, in scene mode unless the query names a mode."""
    if "mode=" not in query:
        query += "&mode=scene" if query else "mode=scene"
    driver.get(f"{BASE_URL}/?{query}")
    return wait_for(lambda s: s["ready"], "the program to start")


def canvas_pixels():
    encoded = driver.execute_script(
        """const c = document.getElementById('screen');
           const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
           let s = ''; const step = 0x8000;
           for (let i = 0; i < d.length; i += step)
             s += String.fromCharCode.apply(null, d.subarray(i, i + step));
           return btoa(s);""")
    return base64.b64decode(encoded)


def differences(reference_png, rgba):
    """Pixels whose colour on the canvas is not the picture's colour, and the
    first of them."""
    palette, indexes = read_indexed_png(reference_png)
    expected = bytearray(WIDTH * HEIGHT * 4)
    for i, index in enumerate(indexes):
        expected[i * 4:i * 4 + 3] = bytes(palette[index])
        expected[i * 4 + 3] = 255
    if bytes(expected) == rgba:
        return 0, None
    wrong = [i for i in range(WIDTH * HEIGHT) if expected[i * 4:i * 4 + 4] != rgba[i * 4:i * 4 + 4]]
    return len(wrong), (wrong[0] % WIDTH, wrong[0] // WIDTH)


def settled_pixels():
    """The canvas once it has stopped changing (after a click is drawn)."""
    last = canvas_pixels()
    for _ in range(50):
        time.sleep(0.1)
        now = canvas_pixels()
        if now == last:
            return now
        last = now
    return last


def click_at(x, y):
    # In the bare page the screen lies at the page's top-left at 1:1.
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(x, y).click()
    actions.perform()


def click_screen(x, y):
    """Clicks screen pixel (x, y) wherever the page shows the screen."""
    left, top, width, height = driver.execute_script(
        """const r = document.getElementById('screen').getBoundingClientRect();
           return [r.left, r.top, r.width, r.height];""")
    click_at(round(left + (x + 0.5) * width / WIDTH), round(top + (y + 0.5) * height / HEIGHT))


def press(key):
    ActionChains(driver).send_keys(key).perform()


def saved_png():
    """The picture the page saves of its screen, or None."""
    saved = driver.execute_script(
        """if (!Module._vellox_save_png()) return null;
           const b = Module.FS.readFile('/tmp/vellox-screen.png');
           let s = ''; for (const x of b) s += String.fromCharCode(x); return btoa(s);""")
    return None if saved is None else base64.b64decode(saved)


def part_drawn(final):
    """Waits until the screen shows a scene arriving over the line: something
    drawn, not yet all of it, the file not finished."""
    deadline = time.time() + 20
    while time.time() < deadline:
        rgba = canvas_pixels()
        drawn = any(rgba[i] or rgba[i + 1] or rgba[i + 2] for i in range(0, len(rgba), 4 * 37))
        if drawn and page_state()["scenesShown"] == 0 and differences(final, rgba)[0] > 0:
            return rgba
        time.sleep(0.1)
    return None


def buttons_disabled():
    return driver.execute_script(
        "return ['save', 'fullscreen'].map((id) => document.getElementById(id).disabled)")


def text_band(rgba, colour):
    """The rows and columns (first, last) holding pixels of `colour`."""
    rows, columns = set(), set()
    for i in range(0, len(rgba), 4):
        if tuple(rgba[i:i + 3]) == colour:
            rows.add(i // 4 // WIDTH)
            columns.add(i // 4 % WIDTH)
    if not rows:
        return None
    return (min(rows), max(rows)), (min(columns), max(columns))


def render_named(name, scene):
    """The renderer's picture of `scene` (an example) given as the file
    `name` (bytes: the name in code page 437, as the status line shows it)."""
    source = os.path.join(WORKDIR, "named-" + str(len(os.listdir(WORKDIR))))
    os.makedirs(source)
    shutil.copy(os.path.join(EXAMPLES, scene), os.path.join(os.fsencode(source), name))
    return render(os.path.basename(source), [name], source=source)


@contextlib.contextmanager
def board_gateway(*board_args):
    """The test board behind telnetd and websockify, as long as the block
    runs: its WebSocket address, its telnet address and its folder (the
    board's log is board.log there)."""
    gateway = subprocess.Popen([GATEWAY, *board_args], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, text=True)
    try:
        line = gateway.stdout.readline().split()
        if len(line) != 3:
            raise AssertionError(f"the gateway did not start: {line}")
        yield line
    finally:
        gateway.stdin.close()
        gateway.wait(timeout=20)


def board_log(folder):
    with open(os.path.join(folder, "board.log"), "rb") as log:
        return log.read()


def wait_for_log(folder, text, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline and text not in board_log(folder):
        time.sleep(0.05)
    return board_log(folder)


def allow_gateways(text):
    """Writes the page's list of the gateways it may call (None: no list)."""
    path = os.path.join(SITE, "gateways.txt")
    if text is None:
        if os.path.exists(path):
            os.unlink(path)
    else:
        with open(path, "w") as listed:
            listed.write(text)


def render_call(telnet, name, *steps):
    """The renderer's picture of a call to `telnet` with the script `steps`."""
    out = os.path.join(WORKDIR, f"call-{name}.png")
    result = subprocess.run([RENDERER, "--connect", telnet, *steps, "-o", out],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"the renderer's call failed: {result.stderr}")
    return out


def check_calls():
    """Calls through a WebSocket gateway, and the gateways the page refuses."""
    with board_gateway() as (websocket, telnet, folder):
        port_url = websocket.rstrip("/")
        allow_gateways(f"# The test board, behind websockify\n{port_url}/board  # its menu\n")
        board = f"{port_url}/board"
        open_page(f"bare=1&connect={board}")
        wait_for(lambda s: s["callState"].startswith("online"), "the call to be online")
        log = wait_for_log(folder, b"RIPSCRIP")
        check(b"RIPSCRIP015400" in log, f"a call: the board sees its RIP query answered ({log!r})")
        wanted = render_call(telnet, "menu", "--idle", "1000")
        count, first = differences(wanted, settled_pixels())
        check(count == 0, "a call: the board's menu is drawn as the renderer draws the same call"
              + (f" ({count} pixels differ, the first at {first})" if count else ""))
        check(driver.title.startswith(f"Vellox - {board} - online "),
              f"a call: the title names the board and the call's state ({driver.title!r})")
        before = board_log(folder)
        # When the button is released, and when its host text goes to the socket.
        driver.execute_script(
            """const page = Module.velloxPage, send = page.socketSend;
               window.velloxTimes = {};
               window.addEventListener('mouseup', () => {
                 window.velloxTimes.released = performance.now(); }, true);
               page.socketSend = (id, bytes) => {
                 if (window.velloxTimes.sent === undefined)
                   window.velloxTimes.sent = performance.now();
                 send(id, bytes);
               };""")
        click_at(120, 68)  # the board's Messages button
        log = wait_for_log(folder, before + b"M\r")
        times = driver.execute_script("return window.velloxTimes")
        if "sent" in times and "released" in times:
            print(f"info a button's host text goes to the socket "
                  f"{times['sent'] - times['released']:.1f} ms after the button is released")
        check(log == before + b"M\r", f"a call: a button's host text reaches the board "
              f"({log[len(before):]!r})")
        wanted = render_call(telnet, "messages", "--idle", "1000", "--click", "120,68",
                             "--idle", "1000")
        count, first = differences(wanted, settled_pixels())
        check(count == 0, "a call: the board's answer is drawn as the renderer draws it"
              + (f" ({count} pixels differ, the first at {first})" if count else ""))
        press("G" + Keys.ENTER)  # typed, the board's Goodbye: it hangs up
        state = wait_for(lambda s: s["callState"] == "hung up", "the board to hang up")
        check(driver.title == f"Vellox - {board} - hung up",
              f"a call the board ends says so in the title ({driver.title!r})")
        press("x")
        wait_for(lambda s: not s["running"], "a key to take the hang-up's message away")

        # On the full page, Hang up ends the call at once.
        open_page(f"connect={board}")
        wait_for(lambda s: s["callState"].startswith("online"), "the second call to be online")
        check(not driver.find_element("id", "hangup").get_attribute("disabled"),
              "Hang up is on during a call")
        driver.find_element("id", "hangup").click()
        state = wait_for(lambda s: not s["running"], "Hang up to end the call")
        check(state["callState"] == "hung up"
              and driver.find_element("id", "hangup").get_attribute("disabled"),
              f"Hang up ends the call and turns itself off ({state['callState']!r})")

        # What the page may not call is refused before any socket opens, with
        # the reason on the screen.
        for listed, address, why in [
                (f"{port_url}/board", f"{port_url}/boardroom", "does not list it"),
                (f"{port_url}/board", f"{port_url}/", "does not list it"),
                (f"{port_url}/board", f"{port_url}/board?token=x", "does not list it"),
                (f"{port_url}/board", port_url.replace("127.0.0.1", "localhost") + "/board",
                 "127.0.0.1 only"),
                (f"{port_url}/board", "wss://127.0.0.1.example.org/board", "does not list it"),
                (f"{port_url}/board", "https://127.0.0.1/board", "not a wss:// address"),
                ("# none yet\n", f"{port_url}/board", "calls no boards"),
                (None, f"{port_url}/board", "calls no boards")]:
            allow_gateways(listed)
            before = board_log(folder)
            open_page(f"bare=1&connect={address}")
            state = wait_for(lambda s: s["screenMessage"], f"connect={address} to be refused")
            check(why in state["screenMessage"] and state["socketsOpened"] == 0
                  and board_log(folder) == before and not state["running"],
                  f"connect={address} with {listed!r} listed is refused, no socket opened "
                  f"({state['screenMessage'].splitlines()[0]!r})")

    # A listed gateway that nothing answers: the call fails, saying why.
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        silent = f"ws://127.0.0.1:{probe.getsockname()[1]}/"
    allow_gateways(silent + "\n")
    open_page(f"bare=1&connect={silent}")
    wait_for(lambda s: s["callState"] == "hung up", "the call to a silent gateway to fail")
    press("x")  # the message on the screen has been read
    state = wait_for(lambda s: not s["running"], "the failed call's message to be taken away")
    check(state["socketsOpened"] == 1
          and f"{silent}: the gateway did not take the call" in state["messages"],
          f"a gateway nothing answers ends the call with why ({state['messages']})")
    allow_gateways(None)
    # The browser reports the refused connection and the missing list itself;
    # nothing else may go wrong.
    errors = [e for e in console_errors() if silent not in e["message"]
              and "gateways.txt - Failed to load" not in e["message"]]
    check(not errors, f"calls: no console errors {errors if errors else ''}")


def check_download():
    """A ZMODEM download during a call: the icon lands in the call's folder,
    where the board's next scene shows it; another file is offered as a
    browser download."""
    board_files = os.path.join(WORKDIR, "zmodem-board")
    shutil.rmtree(board_files, ignore_errors=True)
    os.makedirs(board_files)
    # IMAGES.RIP writes IMGDEMO.ICN beside itself when it is rendered.
    render("IMAGES-icon", ["IMAGES.RIP"])
    shutil.copy(os.path.join(WORKDIR, "render-IMAGES-icon", "IMGDEMO.ICN"), board_files)
    icon = open(os.path.join(board_files, "IMGDEMO.ICN"), "rb").read()
    # Every byte value, telnet's IAC and ZMODEM's escapes among them; large
    # enough to show what a download through the gateway takes.
    notes = bytes(range(256)) * 4096
    open(os.path.join(board_files, "NOTES.TXT"), "wb").write(notes)
    scene = b"!|*|1I0K4600000IMGDEMO.ICN\r\n"
    open(os.path.join(board_files, "SHOW.RIP"), "wb").write(scene)
    # Once sz is done the board sends the scene that shows the icon, on a
    # line of its own.
    with board_gateway("--then", (b"\r\n" + scene).hex(), "--zmodem-send", board_files, "IMGDEMO.ICN",
                       "NOTES.TXT") as (websocket, _, folder):
        allow_gateways(websocket + "\n")
        open_page(f"bare=1&connect={websocket}")
        wait_for(lambda s: s["callState"].startswith("online"), "the call to be online")
        wait_for_log(folder, b"RIPSCRIP")
        time.sleep(0.5)  # the board's READY, then it waits for a key
        started = time.time()
        press("g")
        state = wait_for(lambda s: "the download is complete" in s["messages"]
                         or any("download ended" in m for m in s["messages"]),
                         "the download to end", seconds=30)
        seconds = time.time() - started
        print(f"info a download of {len(icon) + len(notes)} bytes through the gateway takes "
              f"{seconds:.2f} s ({(len(icon) + len(notes)) / seconds / 1024:.0f} KiB/s)")
        check("the download is complete" in state["messages"] and state["downloads"] == ["NOTES.TXT"],
              f"a call: the board's ZMODEM download completes, the file that is no icon offered "
              f"as a download ({state['messages']}, {state['downloads']})")
        kept = driver.execute_script(
            """return ['IMGDEMO.ICN', 'NOTES.TXT'].map((name) => {
                 const b = Module.FS.readFile('/call/' + name);
                 let s = ''; for (const x of b) s += String.fromCharCode(x); return btoa(s); });""")
        check([base64.b64decode(k) for k in kept] == [icon, notes],
              "a call: the files the board sent are kept whole in the call's folder")
        downloaded = os.path.join(WORKDIR, "NOTES.TXT")
        deadline = time.time() + 10
        while time.time() < deadline and not os.path.exists(downloaded):
            time.sleep(0.1)
        check(os.path.exists(downloaded) and open(downloaded, "rb").read() == notes,
              "a call: the browser downloads the file the board sent, whole")
        press("n")  # a key after the scene that shows the icon
        wait_for_log(folder, b"n")
        shown = settled_pixels()
    # The icon's rectangle as the renderer draws the scene with the icon
    # beside it, and as it draws it without.
    width, height = (icon[0] | icon[1] << 8) + 1, (icon[2] | icon[3] << 8) + 1
    left, top = 20, 150

    def icon_area(rgba):
        return b"".join(rgba[((top + y) * WIDTH + left) * 4:((top + y) * WIDTH + left + width) * 4]
                        for y in range(height))

    def rendered(with_icon):
        source = os.path.join(WORKDIR, f"icon-scene-{with_icon}")
        shutil.rmtree(source, ignore_errors=True)
        os.makedirs(source)
        shutil.copy(os.path.join(board_files, "SHOW.RIP"), source)
        if with_icon:
            shutil.copy(os.path.join(board_files, "IMGDEMO.ICN"), source)
        palette, indexes = read_indexed_png(render(f"icon-{with_icon}", ["SHOW.RIP"],
                                                   source=source))
        return b"".join(bytes(palette[i]) + b"\xff" for i in indexes)

    wanted, without = icon_area(rendered(True)), icon_area(rendered(False))
    check(wanted != without and icon_area(shown) == wanted,
          "a call: the icon the board sent by ZMODEM is shown in its scene")


def query_for(name):
    parts = ["bare=1", f"src=examples/{name}"]
    parts += [f"with=examples/{companion}" for companion in COMPANIONS.get(name, [])]
    return "&".join(parts)


try:
    # Every example, drawn as the renderer draws it.
    scenes = sorted(f for f in os.listdir(EXAMPLES) if f.upper().endswith((".RIP", ".ANS")))
    load_times = []
    console_texts = {}
    for name in scenes:
        reference = render(name, [name])
        open_page(query_for(name))
        state = wait_for(lambda s: s["scenesShown"] >= 1, f"{name} to be drawn")
        load_times.append(state["firstSceneMs"])
        if state["consoleText"]:
            console_texts[name] = state["consoleText"]
        count, first = differences(reference, canvas_pixels())
        check(count == 0, f"{name}: the canvas equals the renderer's picture"
              + (f" ({count} pixels differ, the first at {first})" if count else ""))
        errors = console_errors()
        check(not errors, f"{name}: no console errors {errors if errors else ''}")
    check(not console_texts, "no banner or prompt is written while the examples are shown "
          f"{console_texts if console_texts else ''}")
    print(f"info page load to first scene drawn: median {statistics.median(load_times):.0f} ms, "
          f"slowest {max(load_times):.0f} ms over {len(load_times)} scenes")

    # A button's host text is echoed in the text window.
    open_page(query_for("BUTTONS.RIP"))
    wait_for(lambda s: s["scenesShown"] >= 1, "BUTTONS.RIP to be drawn")
    before = canvas_pixels()
    click_at(*BUTTON_POINT)
    after = settled_pixels()
    count, first = differences(render("BUTTONS-click", ["BUTTONS.RIP"], "--click",
                                      "%d,%d" % BUTTON_POINT), after)
    check(after != before and count == 0,
          "BUTTONS.RIP: a click on a button echoes its host text as the renderer shows it"
          + (f" ({count} pixels differ, the first at {first})" if count else ""))

    # The pick list is open when the scene ends; a click takes a choice.
    open_page(query_for("PICKLIST.RIP"))
    wait_for(lambda s: s["scenesShown"] >= 1, "PICKLIST.RIP to be drawn")
    count, _ = differences(render("PICKLIST", ["PICKLIST.RIP"]), canvas_pixels())
    check(count == 0, "PICKLIST.RIP: the pick list is open")
    click_at(*PICK_POINT)
    after = settled_pixels()
    count, first = differences(render("PICKLIST-click", ["PICKLIST.RIP"], "--click",
                                      "%d,%d" % PICK_POINT), after)
    check(count == 0, "PICKLIST.RIP: a click takes the choice, as the renderer shows it"
          + (f" ({count} pixels differ, the first at {first})" if count else ""))

    # Enter goes on to the next file; Esc after the last leaves its screen.
    open_page("bare=1&src=examples/SHAPES.RIP&src=examples/COLORS.ANS")
    wait_for(lambda s: s["scenesShown"] >= 1, "the first file")
    check(page_state()["lastScene"] == "SHAPES.RIP", "two files: the first is shown first")
    press(Keys.ENTER)
    state = wait_for(lambda s: s["scenesShown"] >= 2, "Enter to go on to the next file")
    count, _ = differences(render("pair", ["SHAPES.RIP", "COLORS.ANS"], "--one-loop"),
                           canvas_pixels())
    check(state["lastScene"] == "COLORS.ANS" and count == 0,
          "Enter moves to the next file, drawn as the renderer draws it after the first")
    shown = canvas_pixels()
    press(Keys.ESCAPE)
    wait_for(lambda s: not s["running"], "Esc after the last file to end the run")
    check(canvas_pixels() == shown, "Esc after the last file leaves the last screen")

    # At 300 baud the scene arrives over the line (SHAPES.RIP takes 47 s): the
    # screen shows it part-drawn, and Space brings the rest at once.
    open_page("bare=1&baud=300&src=examples/SHAPES.RIP")
    final = render("SHAPES-baud", ["SHAPES.RIP"])
    check(part_drawn(final) is not None, "at 300 baud the screen shows the scene part-drawn")
    press(" ")
    wait_for(lambda s: s["scenesShown"] >= 1, "Space to finish the file at once")
    count, _ = differences(final, canvas_pixels())
    check(count == 0, "Space finishes the file: the screen is the renderer's picture")

    # Esc while the file arrives ends the run at once (the file would take
    # longer than the wait), the screen left as it was.
    open_page("bare=1&baud=300&src=examples/SHAPES.RIP&src=examples/COLORS.ANS")
    part_drawn(final)
    press(Keys.ESCAPE)
    state = wait_for(lambda s: not s["running"], "Esc to end the run while the file arrives")
    count, _ = differences(final, canvas_pixels())
    check(state["scenesShown"] == 0 and count > 0,
          "Esc while the file arrives ends the run at once, the screen left part-drawn")

    # Art mode: the long piece 80x25 cells at a time, as the renderer draws
    # it, scrolled by the keys and the wheel; the colour sheet's blinking
    # rows blink.
    palette, piece, (piece_width, piece_height) = read_indexed_png(
        render("LONG-art", ["art/LONG.ANS"], "--mode", "art"), None)

    def art_view(top_row):
        start, end = top_row * 16 * piece_width, (top_row * 16 + 400) * piece_width
        shown = b"".join(bytes(palette[i]) + b"\xff" for i in piece[start:end])
        # Black where a piece of fewer than 25 rows ends.
        return shown + b"\x00\x00\x00\xff" * ((end - start) - len(piece[start:end]))

    def canvas_size():
        return driver.execute_script(
            "const c = document.getElementById('screen'); return [c.width, c.height];")

    def shows_view(top_row, what):
        wanted = art_view(top_row)
        deadline = time.time() + 10
        while time.time() < deadline and canvas_pixels() != wanted:
            time.sleep(0.05)
        check(canvas_size() == [640, 400] and canvas_pixels() == wanted, what)

    open_page("bare=1&mode=auto&src=examples/art/LONG.ANS")
    wait_for(lambda s: s["scenesShown"] >= 1 and s["lastScene"] == "LONG.ANS", "LONG.ANS")
    shows_view(0, "art mode: the canvas shows the piece's first 25 rows")
    last = piece_height // 16 - 25
    for key, top_row, name in [(Keys.ARROW_DOWN, 1, "Down"), (Keys.PAGE_DOWN, 26, "PgDn"),
                               (Keys.ARROW_UP, 25, "Up"), (Keys.END, last, "End"),
                               (Keys.HOME, 0, "Home")]:
        press(key)
        shows_view(top_row, f"art mode: {name} shows row {top_row} at the top")
    driver.execute_script("""document.getElementById('screen').dispatchEvent(
        new WheelEvent('wheel', {deltaY: 120, cancelable: true}));""")
    shows_view(3, "art mode: a turn of the wheel scrolls three rows")
    press(Keys.ESCAPE)
    wait_for(lambda s: not s["running"], "Esc to end the run in art mode")

    # codes=: a board's message with its pipe codes drawn as the glyphs they
    # are, as the renderer's --codes none draws it; a list of no such codes
    # is refused with a message.
    palette, piece, (piece_width, piece_height) = read_indexed_png(
        render("PIPES-none", ["art/PIPES.MSG"], "--mode", "art", "--codes", "none"), None)
    open_page("bare=1&mode=art&codes=none&src=examples/art/PIPES.MSG")
    wait_for(lambda s: s["scenesShown"] >= 1 and s["lastScene"] == "PIPES.MSG", "PIPES.MSG")
    shows_view(0, "codes=none: the pipe codes drawn as the renderer's --codes none draws them")
    press(Keys.ESCAPE)
    wait_for(lambda s: not s["running"], "Esc to end the run of PIPES.MSG")
    open_page("codes=bogus&mode=art&src=examples/art/PIPES.MSG")
    wait_for(lambda s: any("codes=bogus" in m for m in s["messages"]),
             "codes=bogus refused with a message")

    open_page("bare=1&src=examples/COLORS.ANS&mode=auto")
    wait_for(lambda s: s["scenesShown"] >= 1, "COLORS.ANS in art mode")
    phases = set()
    deadline = time.time() + 10
    while time.time() < deadline and len(phases) < 2:
        phases.add(canvas_pixels())
        time.sleep(0.05)
    check(len(phases) == 2, "art mode: blinking text blinks without iCE colours")

    # The empty page: the screen itself says how to open files, in the 8x8
    # font (the headline's white glyphs one 8-pixel row high, 8 pixels a
    # character); no banner or prompt anywhere, and Save and Full screen off.
    open_page("")
    state = wait_for(lambda s: s["screenMessage"], "the empty page's hint")
    headline = state["screenMessage"].split("\n")[0]
    band = text_band(canvas_pixels(), (255, 255, 255))
    check("Click the screen" in headline and "drop files" in headline and band is not None
          and band[0][1] - band[0][0] < 8 and band[1][1] - band[1][0] < 8 * len(headline)
          and band[1][1] - band[1][0] > 8 * (len(headline) - 2),
          f"the empty screen says in the 8x8 font how to open files ({headline!r}, {band})")
    check(buttons_disabled() == [True, True], "Save and Full screen are off with no scene shown")
    check(state["messages"] == [] and state["consoleText"] == "" and driver.execute_script(
        "return document.getElementById('messages').offsetHeight") == 0,
        "no banner, prompt or other text beside the screen")
    driver.execute_script("""window.pickerOpened = 0;
        document.getElementById('picker').click = () => { window.pickerOpened += 1; };""")
    ActionChains(driver).move_to_element(driver.find_element("id", "screen")).click().perform()
    check(driver.execute_script("return window.pickerOpened") == 1,
          "a click on the empty screen opens the file picker")
    driver.execute_script("delete document.getElementById('picker').click;")

    # Files opened with the file picker run through the file loop in order.
    picker = driver.find_element("id", "picker")
    picker.send_keys("\n".join(os.path.join(EXAMPLES, name) for name in ["TEXT.RIP", "WWIV.ANS"]))
    state = wait_for(lambda s: s["scenesShown"] >= 1, "the picked files to be shown")
    check(state["lastScene"] == "TEXT.RIP", "the file picker's first file is shown first")
    press(Keys.ENTER)
    state = wait_for(lambda s: s["scenesShown"] >= 2, "Enter to go on to the picked second file")
    check(state["lastScene"] == "WWIV.ANS", "the file picker's second file follows")
    check(buttons_disabled() == [False, False], "Save and Full screen are on once a scene is shown")

    # What names no file shows why on the screen, and Save stays off.
    for query, why in [("src=", "src=: names no file"), ("src=.", "src=.: a folder"),
                       ("src=examples/", "a folder"), ("src=examples", "a folder"),
                       ("src=examples/NOPE.RIP", "cannot be loaded (404")]:
        open_page(query)
        state = wait_for(lambda s: s["screenMessage"] and not s["running"], f"{query}'s message")
        shown = state["screenMessage"].split("\n")[0]
        check(why in shown and state["scenesShown"] == 0
              and text_band(canvas_pixels(), (255, 255, 255)) is not None
              and buttons_disabled() == [True, True],
              f"?{query}: the screen says why nothing is shown ({shown!r})")
        # The browser reports the missing file itself; nothing else may go wrong.
        errors = [e for e in console_errors() if "NOPE.RIP - Failed to load" not in e["message"]]
        check(not errors, f"?{query}: no console errors {errors if errors else ''}")

    # Files are named as given: any extension or none, reserved characters
    # percent-encoded in the address, names shown in code page 437 with '?'
    # for what it lacks (status line and title), drawn as the renderer draws
    # a file of that name.
    for address, name, shown, renderer_name, scene in [
            ("menu", "menu", "menu", b"menu", "BUTTONS.RIP"),
            ("BUTTONS.RIPX", "BUTTONS.RIPX", "BUTTONS.RIPX", b"BUTTONS.RIPX", "BUTTONS.RIP"),
            ("A%23B%20%26C%25.RIP", "A#B &C%.RIP", "A#B &C%.RIP", b"A#B &C%.RIP", "SHAPES.RIP"),
            ("caf%C3%A9%20%E2%95%94.RIP", "caf\u00e9 \u2554.RIP", "caf\u00e9 \u2554.RIP",
             b"caf\x82 \xc9.RIP", "SHAPES.RIP"),
            ("%E6%97%A5%E6%9C%AC.RIP", "\u65e5\u672c.RIP", "??.RIP", b"??.RIP", "SHAPES.RIP")]:
        open_page(f"src=examples/{address}")
        state = wait_for(lambda s: s["scenesShown"] >= 1 or s["screenMessage"], f"{address}")
        count, first = differences(render_named(renderer_name, scene), canvas_pixels())
        check(state["lastScene"] == name and state["shownName"] == shown
              and driver.title == "Vellox - " + shown and count == 0,
              f"src=examples/{address} opens {name!r} named {shown!r}, drawn as the renderer "
              f"draws it ({state['lastScene']!r}, {driver.title!r}, {count} pixels differ)")

    # Tab is a key of the scene's, as in the desktop viewer (which reaches
    # buttons and pick lists with the pointer only): at the status line it
    # goes on, and the keyboard focus stays on the screen.
    open_page("src=examples/BUTTONS.RIP")
    wait_for(lambda s: s["scenesShown"] >= 1, "BUTTONS.RIP to be drawn")
    press(Keys.TAB)
    wait_for(lambda s: not s["running"], "Tab to go on, as any key at the status line does")
    check(driver.execute_script("return document.activeElement.id") == "screen",
          "Tab goes to the scene as a key and leaves the focus on the screen")

    # A scene embedded in another page with an iframe, as the README shows.
    driver.get(f"{BASE_URL}/embed.html")
    driver.switch_to.frame(driver.find_element("tag name", "iframe"))
    wait_for(lambda s: s["scenesShown"] >= 1, "the embedded scene to be drawn")
    count, _ = differences(render("embedded", ["SHAPES.RIP"]), canvas_pixels())
    check(count == 0, "a scene in an iframe is drawn as the renderer draws it")
    driver.switch_to.default_content()
    # The frame leaves the focus with the page around it until it is clicked.
    press("abc")
    typed = driver.execute_script("return [document.activeElement.id, "
                                  "document.getElementById('typed').value]")
    frame = driver.find_element("tag name", "iframe")
    driver.switch_to.frame(frame)
    running = page_state()["running"]
    driver.switch_to.default_content()
    check(typed == ["typed", "abc"] and running,
          f"the embedded scene leaves the keys to the page's own field ({typed})")
    ActionChains(driver).move_to_element(frame).click().perform()
    press(Keys.ESCAPE)
    driver.switch_to.frame(frame)
    wait_for(lambda s: not s["running"], "Esc in the clicked frame to end its file loop")
    driver.switch_to.default_content()

    # serve-web.sh, as a user starts it, serves the examples beside the page.
    driver.get(f"{DEFAULT_URL}/?bare=1&src=examples/SHAPES.RIP")
    wait_for(lambda s: s["scenesShown"] >= 1, "an example served by serve-web.sh's defaults")
    count, _ = differences(render("default-server", ["SHAPES.RIP"]), canvas_pixels())
    check(count == 0, "serve-web.sh serves the examples beside the page by default")

    # The saved picture is the renderer's, byte for byte.
    open_page(query_for("DRAWING.RIP"))
    wait_for(lambda s: s["scenesShown"] >= 1, "DRAWING.RIP to be drawn")
    reference = open(render("DRAWING-save", ["DRAWING.RIP"]), "rb").read()
    check(saved_png() == reference, "the saved PNG is byte for byte the renderer's")

    # On the full page, a click outside the screen after a click on a scene
    # button (the Save button, the page's margin) is no release for the
    # scene: the screen and the saved picture stay the renderer's.
    open_page("src=examples/BUTTONS.RIP")
    wait_for(lambda s: s["scenesShown"] >= 1, "BUTTONS.RIP to be drawn on the full page")
    click_screen(*BUTTON_POINT)
    settled_pixels()
    driver.find_element("id", "save").click()
    click_at(5, 5)
    clicked = render("BUTTONS-outside", ["BUTTONS.RIP"], "--click", "%d,%d" % BUTTON_POINT)
    count, first = differences(clicked, settled_pixels())
    check(count == 0, "clicks outside the screen after a button's click leave the screen as the "
          "renderer draws the click" + (f" ({count} pixels differ, the first at {first})"
                                        if count else ""))
    check(saved_png() == open(clicked, "rb").read(),
          "after clicks outside the screen the saved PNG is byte for byte the renderer's")

    # A huge scene leaves the page its turns while it draws; a file too
    # large to open is refused.
    open_page("src=examples/HUGE.RIP")
    driver.execute_script(
        """const page = Module.velloxPage, yieldToPage = page.yieldToPage;
           window.velloxSlices = [];
           let resumed = performance.now();
           page.yieldToPage = () => {
             window.velloxSlices.push(performance.now() - resumed);
             return yieldToPage().then(() => { resumed = performance.now(); });
           };""")
    wait_for(lambda s: s["running"], "the huge scene to start")
    # Frames painted and timers run while it draws: the page is not frozen.
    turns = driver.execute_async_script(
        """const done = arguments[0];
           let ticks = 0, frames = 0;
           const started = performance.now();
           const timer = setInterval(() => { ticks += 1; }, 5);
           const frame = () => {
             frames += 1;
             if (window.velloxState.scenesShown > 0) {
               clearInterval(timer);
               done({ticks, frames, ms: performance.now() - started});
             } else {
               requestAnimationFrame(frame);
             }
           };
           requestAnimationFrame(frame);""")
    print(f"info while a huge scene draws for {turns['ms']:.0f} ms the page paints "
          f"{turns['frames']} frames and runs a 5 ms timer {turns['ticks']} times")
    check(turns["frames"] >= 5 and turns["ticks"] >= 3,
          "the page keeps painting and running its timers while a huge scene draws")
    wait_for(lambda s: s["scenesShown"] >= 1, "the huge scene to be drawn", seconds=120)
    slices = driver.execute_script("return window.velloxSlices")[1:]  # the first holds start-up
    if slices:
        print(f"info while a huge scene draws, the program runs at most {max(slices):.1f} ms "
              f"at a time (median {statistics.median(slices):.1f} ms, {len(slices)} turns)")
    check_calls()
    check_download()
    open_page("src=examples/TOOLARGE.RIP")
    state = wait_for(lambda s: any("too large" in m for m in s["messages"]),
                     "the too large file to be refused")
    check(state["scenesShown"] == 0, "a file too large to open is refused with a message")
    # A page without gateways.txt asks for it; the browser reports the 404.
    errors = [e for e in console_errors() if "gateways.txt - Failed to load" not in e["message"]]
    check(not errors, f"no console errors while driving the page {errors if errors else ''}")
finally:
    driver.quit()

if failures:
    print(f"web test: {len(failures)} checks failed")
    sys.exit(1)
print("web test: all checks passed")
