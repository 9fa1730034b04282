#!/usr/bin/env node
// Runs the unit test binaries of the browser build under node: reads <build>/web-tests.txt (written
// by the configure step), runs each binary with the tests that cannot run in WebAssembly filtered
// out by name (each with its reason), several binaries at a time. Exit status 1 when any fails.
//   node tests/web/unit.js build-web [--jobs N]
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Tests by gtest pattern that cannot run in wasm, and why.
const skipped = [
  ["*Death*", "death tests need fork(), which WebAssembly has not"],
  ["VibrationHelper*Exit*", "exit tests need fork()"],
  ["GameBinary*:NoDisplay*:StartScreen.*ReportsTheFirstFrame", "runs the native game binary as a process"],
  ["ImageTest.WritingNothingOrNowhereFails", "the wasm libc refuses a missing folder at open, so the message names the open"],
  ["CommandQueue.KeepsOrderAcrossThreads*", "starts threads; this build has none"],
  ["LogTest.DefaultSink*", "captures stderr by redirecting file descriptor 2, which the wasm runtime's stderr bypasses"],
  ["DefaultDataFolder.WithoutHome*", "reads the user database (getpwuid), which the wasm runtime has not"],
];

const args = process.argv.slice(2);
const build = path.resolve(args[0] || "build-web");
const jobsAt = args.indexOf("--jobs");
const jobs = Math.max(1, Number(jobsAt >= 0 ? args[jobsAt + 1] : os.cpus().length) || 1);
const list = path.join(build, "web-tests.txt");
if (!fs.existsSync(list)) {
  console.error(`unit.js: ${list} is missing: configure the browser build with tests first`);
  process.exit(2);
}

const binaries = [];
for (const line of fs.readFileSync(list, "utf8").split("\n")) {
  if (!line.trim()) continue;
  const space = line.indexOf(" ");
  const name = line.slice(0, space);
  const what = line.slice(space + 1);
  if (what.startsWith("skip:")) console.log(`skipped ${name}: ${what.slice(5)}`);
  else binaries.push({ name, js: what });
}
for (const [pattern, reason] of skipped) console.log(`skipped tests ${pattern}: ${reason}`);
const filter = "--gtest_filter=-" + skipped.map(([pattern]) => pattern).join(":");

function run(binary) {
  return new Promise((resolve) => {
    if (!fs.existsSync(binary.js)) {
      resolve({ binary, code: 1, output: `${binary.js} is missing (not built)\n`, ms: 0 });
      return;
    }
    const started = Date.now();
    // Node 20's fetch would make emscripten's loader fetch the .wasm instead of reading the file.
    const child = spawn(process.execPath, ["--no-experimental-fetch", binary.js, filter, "--gtest_brief=1"],
      { cwd: build, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (d) => { output += d; });
    child.stderr.on("data", (d) => { output += d; });
    child.on("close", (code, signal) => resolve({ binary, code: signal ? 1 : code, output, ms: Date.now() - started }));
  });
}

(async () => {
  const queue = binaries.slice();
  const results = [];
  await Promise.all(Array.from({ length: Math.min(jobs, queue.length) }, async () => {
    while (queue.length) {
      const result = await run(queue.shift());
      const passed = /\[  PASSED  \] (\d+) test/.exec(result.output);
      const skippedCount = /\[  SKIPPED \] (\d+) test/.exec(result.output);
      console.log(`${result.code === 0 ? "ok  " : "FAIL"} ${result.binary.name}: ` +
        `${passed ? passed[1] : "?"} passed${skippedCount ? `, ${skippedCount[1]} skipped` : ""} (${(result.ms / 1000).toFixed(1)} s)`);
      if (result.code !== 0) process.stdout.write(result.output.replace(/^/gm, "    "));
      results.push(result);
    }
  }));
  const failed = results.filter((r) => r.code !== 0);
  console.log(`web unit tests: ${results.length - failed.length} of ${results.length} binaries passed`);
  process.exit(failed.length ? 1 : 0);
})();
