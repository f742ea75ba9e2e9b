'use strict';
// The independent check of a movie: Ruffle in headless Chromium and our player
// (quellwin-swfrun) get the same pointer walk over every button, and must report
// the same fscommands, which must also be the ones the manifest promises.
//
//   node check.js --swf MOVIE.swf --manifest MOVIE.json --ruffle DIR --swfrun PROGRAM --out DIR
//
// Fails loudly when Chromium, Ruffle or the player are missing.

const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { Browser } = require('./cdp');
const { openMovie, takeCommands, sleep } = require('./ruffle_page');
const { makePlan, toInputScript } = require('./plan');

// Frames given to the movie before the walk: until its first page, and some more.
const SETTLE_FRAMES = 20;
const FRAMES_PER_STEP = 3;
const STEP_MS = 110;

function options() {
  const out = {};
  const args = process.argv.slice(2);
  for (let i = 0; i < args.length; i += 2) out[args[i].replace(/^--/, '')] = args[i + 1];
  for (const key of ['swf', 'manifest', 'ruffle', 'swfrun', 'out']) {
    if (!out[key]) throw new Error(`missing --${key}`);
  }
  if (!fs.existsSync(path.join(out.ruffle, 'ruffle.js'))) {
    throw new Error(`Ruffle is not installed in ${out.ruffle} (scripts/test-prepare.sh installs @ruffle-rs/ruffle)`);
  }
  if (!fs.existsSync(out.swfrun)) throw new Error(`our player ${out.swfrun} is not built`);
  fs.mkdirSync(out.out, { recursive: true });
  return out;
}

function openingFrames(manifest) { return manifest.pages[0].frame + SETTLE_FRAMES; }

function runOurs(opts, manifest, plan) {
  const script = toInputScript(plan, openingFrames(manifest), FRAMES_PER_STEP);
  const input = path.join(opts.out, 'input.json');
  fs.writeFileSync(input, JSON.stringify(script, null, 1));
  const frames = script.filter((e) => e.type === 'Wait').length + 10;
  const output = execFileSync(opts.swfrun, [opts.swf, '--frames', String(frames), '--input', input], {
    encoding: 'utf8', env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', ASAN_OPTIONS: 'detect_leaks=0' },
    maxBuffer: 16 << 20,
  });
  return output.split('\n').filter((l) => l.startsWith('fscommand ')).map((l) => {
    const [, command, ...args] = l.split(' ');
    return { command, args: args.join(' ') };
  });
}

async function runRuffle(opts, manifest, plan) {
  const browser = await Browser.launch();
  try {
    const page = await openMovie(browser, opts.swf, opts.ruffle, manifest.stage.width, manifest.stage.height);
    // The first page traces "page LABEL": the walk starts once Ruffle has got there.
    const arrived = `page ${plan.start}`;
    const start = Date.now();
    while (!page.console.some((line) => line.includes(arrived))) {
      if (Date.now() - start > 30000) throw new Error(`Ruffle never traced "${arrived}"`);
      await sleep(50);
    }
    await sleep((SETTLE_FRAMES / manifest.rate) * 1000);
    const commands = await takeCommands(page);
    let visit = 0;
    for (let i = 0; i < plan.steps.length; ++i) {
      while (visit < plan.visits.length && plan.visits[visit].step === i) {
        await page.screenshot(path.join(opts.out, `ruffle-${plan.visits[visit].label}.png`));
        ++visit;
      }
      const s = plan.steps[i];
      const type = { move: 'mouseMoved', down: 'mousePressed', up: 'mouseReleased' }[s.type];
      await page.mouse(type, s.x, s.y, s.type === 'move' ? 'none' : 'left');
      await sleep(STEP_MS);
      commands.push(...(await takeCommands(page)));
    }
    await sleep(300);
    commands.push(...(await takeCommands(page)));
    page.server.close();
    return commands;
  } finally {
    await browser.close();
  }
}

function firstDifference(a, b) {
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) return i;
  }
  return -1;
}

function describe(name, list, at) {
  return `${name}: ...${list.slice(Math.max(0, at - 3), at + 4).map((c, i) => (i + Math.max(0, at - 3) === at ? `[${c}]` : c)).join(' ')}`;
}

async function main() {
  const opts = options();
  const manifest = JSON.parse(fs.readFileSync(opts.manifest, 'utf8'));
  const plan = makePlan(manifest);
  if (plan.unreached.length) throw new Error(`pages no button leads to: ${plan.unreached.join(', ')}`);
  const ours = runOurs(opts, manifest, plan);
  const ruffle = await runRuffle(opts, manifest, plan);
  const names = (list) => list.map((c) => c.args);
  const report = [
    `movie ${opts.swf}`, `steps ${plan.steps.length}`,
    `expected (${plan.expected.length}): ${plan.expected.join(' ')}`,
    `ruffle (${ruffle.length}): ${names(ruffle).join(' ')}`,
    `ours (${ours.length}): ${names(ours).join(' ')}`,
  ];
  const failures = [];
  const mismatched = ruffle.filter((c) => c.command !== c.args);
  if (mismatched.length) failures.push(`Ruffle reported commands whose name differs from their args: ${JSON.stringify(mismatched.slice(0, 3))}`);
  for (const [name, list] of [['ruffle', names(ruffle)], ['ours', names(ours)]]) {
    const at = firstDifference(plan.expected, list);
    if (at >= 0) failures.push(`${name} differs from the manifest at command ${at}\n  ${describe('expected', plan.expected, at)}\n  ${describe(name, list, at)}`);
  }
  const at = firstDifference(names(ruffle), names(ours));
  if (at >= 0) failures.push(`ruffle and ours differ at command ${at}\n  ${describe('ruffle', names(ruffle), at)}\n  ${describe('ours', names(ours), at)}`);
  fs.writeFileSync(path.join(opts.out, 'report.txt'), [...report, ...failures].join('\n') + '\n');
  const label = path.basename(opts.swf);
  if (failures.length) {
    console.error(failures.join('\n'));
    console.log(`${label}: 0 passed, 1 failed`);
    process.exit(1);
  }
  console.log(`${label}: Ruffle and our player sent the same ${ruffle.length} commands over ${plan.steps.length} pointer steps`);
}

main().catch((e) => { console.error(`ruffle check: ${e.stack || e}`); process.exit(1); });
