#!/usr/bin/env node
// The browser build in a real browser: serves <build> on 127.0.0.1, starts headless Chromium as a
// phone held upright (360 x 780 CSS pixels, touch) and drives it over
// the DevTools protocol with node's own WebSocket client. Checks:
//   - the page loads and the game runs with no console error and no uncaught exception;
//   - a screenshot shows the play scene (not blank, mostly water, the vibration switch on);
//   - a touch drag moves the joystick and the player (read through quorvel_status());
//   - the vibration switch, tapped off, is still off after a reload.
//   node --experimental-websocket tests/web/browser.js build-web [--screenshot out.png]
//        [--size 540x1170] [--ratio 1.5]   (device pixels and the device pixel ratio)
//        [--cpus 2]   (how many processors the browser may use; 0: all)
//        [--cpu-file F]   (appends the browser's CPU seconds to F, for ./test.sh's total)
// The default is a phone's shape at a lower ratio: the browser renders in software here, and a
// full 1080 x 2340 frame costs it several times as much.
// The software renderer starts a worker thread per processor it may use, and the play scene's
// frames cost it much more CPU time the more workers share them (measured: about 5 CPU-seconds a
// frame on one or two processors, 9 on three or four, 15 on fifteen), so the browser runs on two.
// The steps wait for what they check (and for whole frames of the game), never for a fixed time
// alone: a frame here takes seconds.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const args = process.argv.slice(2);
const build = path.resolve(args[0] || "build-web");
const option = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined; };
const screenshotOut = option("--screenshot");
const [deviceWidth, deviceHeight] = (option("--size") || "540x1170").split("x").map(Number);
const ratio = Number(option("--ratio") || 1.5);
const cpus = Number(option("--cpus") ?? 2);
const cpuFile = option("--cpu-file");
const cssWidth = Math.round(deviceWidth / ratio);
const cssHeight = Math.round(deviceHeight / ratio);

if (typeof WebSocket !== "function") {
  console.error("browser.js: node has no WebSocket client: run it with --experimental-websocket (node 20)");
  process.exit(2);
}
for (const file of ["index.html", "quorvel.js", "quorvel.wasm", "quorvel.data"]) {
  if (!fs.existsSync(path.join(build, file))) {
    console.error(`browser.js: ${path.join(build, file)} is missing: build the web target first`);
    process.exit(2);
  }
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- a static server for the build folder
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(build, path.normalize(name));
    if (!file.startsWith(build + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- the browser
// The processors this process may run on (its affinity), from /proc; empty where it cannot tell.
function allowedCpus() {
  try {
    const line = /^Cpus_allowed_list:\s*(.*)$/m.exec(fs.readFileSync("/proc/self/status", "utf8"));
    const list = [];
    for (const part of (line ? line[1] : "").split(",").filter(Boolean)) {
      const [from, to] = part.split("-").map(Number);
      for (let c = from; c <= (to ?? from); c++) list.push(c);
    }
    return list;
  } catch (e) {
    return [];
  }
}
function hasTaskset() {
  return require("node:child_process").spawnSync("taskset", ["-V"], { stdio: "ignore" }).status === 0;
}

function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-chromium-"));
  const flags = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-extensions", "--mute-audio",
    // WebGL 2 in software: headless with no GPU has only this renderer.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    `--user-data-dir=${profile}`, "--remote-debugging-port=0", `--window-size=${cssWidth},${cssHeight}`, "about:blank",
  ];
  // Chromium's sandbox cannot start as root (CI containers); users never run this as root.
  if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");
  const chromium = process.env.CHROMIUM || "chromium";
  const allowed = cpus > 0 ? allowedCpus().slice(0, cpus) : [];
  const child = allowed.length > 0 && hasTaskset()
    ? spawn("taskset", ["-c", allowed.join(","), chromium, ...flags], { stdio: ["ignore", "ignore", "pipe"] })
    : spawn(chromium, flags, { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => { stderr += d; });
  const portFile = path.join(profile, "DevToolsActivePort");
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const poll = () => {
      if (fs.existsSync(portFile)) {
        const [port] = fs.readFileSync(portFile, "utf8").split("\n");
        if (port) return resolve({ child, profile, port: Number(port) });
      }
      if (child.exitCode !== null || Date.now() - started > 30000)
        return reject(new Error("chromium did not start: " + stderr.slice(-2000)));
      setTimeout(poll, 50);
    };
    poll();
  });
}

// ---- the DevTools protocol over one page's WebSocket
class Page {
  constructor(url) {
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    this.socket = new WebSocket(url);
    this.socket.onmessage = (m) => {
      const message = JSON.parse(m.data);
      if (message.id && this.pending.has(message.id)) {
        const { resolve, reject } = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error)));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners) listener(message.method, message.params);
      }
    };
    this.opened = new Promise((resolve, reject) => { this.socket.onopen = resolve; this.socket.onerror = reject; });
    // A browser that went away fails what waits for it instead of leaving it waiting forever.
    this.socket.onclose = () => {
      for (const { reject } of this.pending.values()) reject(new Error("the browser closed the connection"));
      this.pending.clear();
      this.closed = true;
    };
  }
  send(method, params = {}) {
    if (this.closed) return Promise.reject(new Error("the browser closed the connection"));
    const id = this.next++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  on(listener) { this.listeners.push(listener); }
  async evaluate(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${JSON.stringify(r.exceptionDetails)}`);
    return r.result.value;
  }
  async status() {
    const text = await this.evaluate("typeof Module === 'object' && Module.calledRun ? Module.UTF8ToString(Module._quorvel_status()) : '{}'");
    return JSON.parse(text);
  }
  // Waits for `ms` of time and at least `frames` more frames of the game.
  async settle(ms, frames) {
    const until = (await this.status()).frames + frames;
    await sleep(ms);
    await this.waitFor(`${frames} more frames`, (s) => s.frames >= until, 120000);
  }
  async waitFor(what, predicate, timeoutMs) {
    const started = Date.now();
    let last;
    while (Date.now() - started < timeoutMs) {
      last = await this.status();
      if (predicate(last)) return last;
      await sleep(50);
    }
    throw new Error(`timed out waiting for ${what}; last status ${JSON.stringify(last)}`);
  }
  touch(type, x, y) {
    return this.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  }
  async tap(x, y) {
    await this.touch("touchStart", x, y);
    await sleep(120);
    await this.touch("touchEnd", x, y);
  }
}

// ---- PNG decoding (8-bit RGB or RGBA, no interlace: what Chromium writes)
function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("ascii", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error("png: only 8-bit, non-interlaced images");
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`png: colour type ${body[9]}`);
    } else if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      pixels[o] = line[x * channels];
      pixels[o + 1] = line[x * channels + 1];
      pixels[o + 2] = line[x * channels + 2];
      pixels[o + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// Mean colour (0 ... 1) of the square of (2 r + 1)² pixels around (x, y) from the top-left.
function average(image, x, y, r = 3) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let dy = -r; dy <= r; dy++)
    for (let dx = -r; dx <= r; dx++) {
      const px = Math.min(image.width - 1, Math.max(0, Math.round(x + dx)));
      const py = Math.min(image.height - 1, Math.max(0, Math.round(y + dy)));
      const o = (py * image.width + px) * 4;
      for (let k = 0; k < 3; k++) sum[k] += image.pixels[o + k] / 255;
      n++;
    }
  return sum.map((v) => v / n);
}
const saturation = (c) => Math.max(...c) - Math.min(...c);

// Distinct colours (5 bits a channel) on a grid of every 7th pixel, and the share of water: bluish
// green, the blue and green channels well above the red one.
function survey(image) {
  const seen = new Set();
  let water = 0, total = 0;
  for (let y = 0; y < image.height; y += 7)
    for (let x = 0; x < image.width; x += 7) {
      const o = (y * image.width + x) * 4;
      const [r, g, b] = [image.pixels[o], image.pixels[o + 1], image.pixels[o + 2]];
      seen.add((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
      if (g > r + 40 && b > r + 40) water++;
      total++;
    }
  return { distinct: seen.size, water: water / total };
}

// User + sys seconds of the browser's processes so far (those started with our profile), or null
// where /proc cannot tell. Its helpers are not our children, so the shell's `time` misses them.
function browserCpuSeconds(profile) {
  try {
    let ticks = 0;
    for (const pid of fs.readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
      try {
        if (!fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(profile)) continue;
        const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
        ticks += Number(fields[11]) + Number(fields[12]) + Number(fields[13]) + Number(fields[14]);
      } catch (e) { /* gone meanwhile */ }
    }
    return ticks / 100; // USER_HZ
  } catch (e) {
    return null;
  }
}

async function screenshot(page) {
  const shot = await page.send("Page.captureScreenshot", { format: "png", captureBeyondViewport: false });
  return Buffer.from(shot.data, "base64");
}

// Navigates and waits for the game's frames; the milliseconds from navigation to the first frame.
async function open(page, url) {
  await page.send("Page.navigate", { url });
  await page.waitFor("the game's first frames", (s) => s.frames > 5 && s.scene, 60000);
  return page.evaluate("window.quorvelRunningAt || -1");
}

async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  // Stopped from outside (Ctrl-C, a CI timeout), the browser goes too: left alone it would keep
  // rendering the page on its own.
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"])
    process.on(signal, () => {
      browser.child.kill("SIGKILL");
      process.exit(1);
    });
  let page;
  try {
    const targets = await (await fetch(`http://127.0.0.1:${browser.port}/json/list`)).json();
    const target = targets.find((t) => t.type === "page");
    page = new Page(target.webSocketDebuggerUrl);
    await page.opened;
    const problems = [];
    page.on((method, params) => {
      if (method === "Runtime.consoleAPICalled" && params.type === "error")
        problems.push("console.error: " + params.args.map((a) => a.value ?? a.description).join(" "));
      else if (method === "Runtime.exceptionThrown")
        problems.push("exception: " + (params.exceptionDetails.exception?.description || params.exceptionDetails.text));
      else if (method === "Log.entryAdded" && params.entry.level === "error")
        problems.push("browser: " + params.entry.text + (params.entry.url ? ` (${params.entry.url})` : ""));
    });
    await page.send("Runtime.enable");
    await page.send("Log.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride",
      { width: cssWidth, height: cssHeight, deviceScaleFactor: ratio, mobile: true, screenOrientation: { type: "portraitPrimary", angle: 0 } });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });

    // 1. Loads and runs.
    const firstFrameMs = await open(page, url);
    let status = await page.status();
    check(status.scene && !status.paused, `the game runs (scene "${status.scene}", first frame ${Math.round(firstFrameMs)} ms after navigation)`);
    check(firstFrameMs > 0 && firstFrameMs < 3000, `interactive within 3 s of navigation (${Math.round(firstFrameMs)} ms)`);
    check(status.drawable[0] === deviceWidth && status.drawable[1] === deviceHeight,
      `the canvas renders at device pixels (${status.drawable.join("x")}, expected ${deviceWidth}x${deviceHeight})`);
    await page.waitFor("the play scene with its player", (s) => s.player && s.joystick && s.points.VibroSwitch, 120000);
    await page.settle(500, 3); // the start screen's fade

    // 2. The picture: the play scene, drawn.
    const png = await screenshot(page);
    if (screenshotOut) fs.writeFileSync(screenshotOut, png);
    const image = decodePng(png);
    check(image.width === deviceWidth && image.height === deviceHeight, `screenshot is ${image.width}x${image.height}`);
    const look = survey(image);
    check(look.distinct > 60, `the frame is not blank (${look.distinct} distinct colours)`);
    check(look.water > 0.2, `water covers much of the screen (${(100 * look.water).toFixed(0)}% of samples)`);
    status = await page.status();
    const [sx, sy] = status.points.VibroSwitch;
    // On: the switch is teal; off: grey (its icon, dark either way, sits in the middle).
    const switchColour = average(image, sx * ratio, sy * ratio);
    check(saturation(switchColour) > 0.3 && switchColour[2] > switchColour[0] + 0.3,
      `the vibration switch shows "on" (${switchColour.map((v) => v.toFixed(2))})`);
    check(status.vibration === true, "vibration is on by default");

    // 3. A touch drag moves the player.
    const before = status.player.position;
    const from = [cssWidth / 2, cssHeight * 0.7];
    await page.touch("touchStart", from[0], from[1]);
    let input = [0, 0];
    // Touch moves reach the page once a frame: a few long steps rather than many short ones.
    for (let i = 1; i <= 3; i++) {
      await page.touch("touchMove", from[0] + 20 * i, from[1] - 40 * i / 3);
      await sleep(30);
    }
    const dragging = await page.waitFor("the joystick to follow the drag", (s) => s.joystick && Math.hypot(...s.joystick.input) > 0.3, 60000)
      .catch((e) => { check(false, e.message); return null; });
    if (dragging) input = dragging.joystick.input;
    check(input[0] > 0.2 && input[1] > 0.1, `the joystick points right and up the screen (${input.map((v) => v.toFixed(2))})`);
    const distance = (s) => s.player ? Math.hypot(s.player.position[0] - before[0], s.player.position[2] - before[2]) : 0;
    const moved = await page.waitFor("the player to move", (s) => distance(s) > 0.3, 60000).catch(() => page.status());
    await page.touch("touchEnd", 0, 0);
    const travelled = distance(moved);
    check(travelled > 0.3, `the player moved ${travelled.toFixed(2)} units while the finger was held`);
    status = await page.waitFor("the joystick to let go", (s) => s.joystick && Math.hypot(...s.joystick.input) < 1e-3, 60000)
      .catch(() => page.status());
    check(status.joystick && Math.hypot(...status.joystick.input) < 1e-3, "the joystick lets go when the finger lifts");

    // 4. The vibration switch survives a reload.
    await page.tap(sx, sy);
    status = await page.waitFor("the switch to turn off", (s) => s.vibration === false && s.vibrationSaved === 0, 60000)
      .catch(() => page.status());
    check(status.vibration === false && status.vibrationSaved === 0, `a tap turns vibration off and saves it (saved ${status.vibrationSaved})`);
    const stored = await page.evaluate("localStorage.getItem('quorvel/vibro_enabled')");
    check(stored === "0", `localStorage holds it (${JSON.stringify(stored)})`);
    await open(page, url);
    status = await page.waitFor("the play scene after the reload", (s) => s.points && s.points.VibroSwitch, 120000);
    check(status.vibration === false, "after a reload vibration is still off");
    await page.settle(500, 3);
    const offColour = average(decodePng(await screenshot(page)), status.points.VibroSwitch[0] * ratio, status.points.VibroSwitch[1] * ratio);
    check(saturation(offColour) < 0.12, `the switch shows "off" (${offColour.map((v) => v.toFixed(2))})`);

    check(problems.length === 0, "no console error or uncaught exception" + (problems.length ? ":\n    " + problems.join("\n    ") : ""));
  } finally {
    const cpu = browserCpuSeconds(browser.profile);
    if (cpu !== null) console.log(`browser CPU time: ${cpu.toFixed(1)} s (user + sys of its processes)`);
    if (cpu !== null && cpuFile) fs.appendFileSync(cpuFile, `${cpu.toFixed(1)}\n`);
    if (page) page.socket.close();
    // Closed through the protocol, the browser waits for its own processes (their CPU time then
    // counts towards this run's); a signal is the fallback.
    try {
      const version = await (await fetch(`http://127.0.0.1:${browser.port}/json/version`)).json();
      const control = new Page(version.webSocketDebuggerUrl);
      await control.opened;
      control.send("Browser.close").catch(() => {});
    } catch (e) {
      browser.child.kill("SIGTERM");
    }
    const killer = setTimeout(() => browser.child.kill("SIGKILL"), 10000);
    await new Promise((r) => (browser.child.exitCode !== null ? r() : browser.child.once("exit", r)));
    clearTimeout(killer);
    // The browser's helper processes may still be writing into the profile for a moment.
    try { fs.rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }); } catch (e) {
      console.log(`note: could not remove ${browser.profile}: ${e.message}`);
    }
    server.close();
  }
  console.log(failures.length ? `browser test: ${failures.length} check(s) failed` : "browser test: every check passed");
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error("browser.js:", e.stack || e.message);
  process.exit(1);
});
