'use strict';
// The pointer walk over a movie, made from its manifest: every page is reached
// from the first page (the panel's home, the help's contents), and on it every button is pointed at (its hint),
// pressed and released (its action), with the pointer parked on a point that lies
// on no button in between. Also the commands that walk should produce.

function centre(b) { return { x: b.x + b.w / 2, y: b.y + b.h / 2 }; }

function makePlan(manifest) {
  const pages = new Map(manifest.pages.map((p) => [p.label, p]));
  const neutral = manifest.neutral;
  const steps = [];
  const expected = [];
  const start = manifest.pages[0].label;
  let current = start;

  const park = () => steps.push({ type: 'move', ...neutral });
  const point = (b) => {
    steps.push({ type: 'move', ...centre(b), note: `${current}: ${b.name}` });
    if (b.hint) expected.push(b.hint);
  };
  const click = (b) => {
    const c = centre(b);
    steps.push({ type: 'down', ...c });
    if (b.press) expected.push(b.press);
    steps.push({ type: 'up', ...c });
    if (b.release) expected.push(b.release);
    if (b.leads_to) current = b.leads_to;
  };
  const useButton = (b) => { park(); point(b); click(b); park(); };

  // Shortest chain of buttons from one page to another.
  const route = (from, to) => {
    const previous = new Map([[from, null]]);
    const queue = [from];
    while (queue.length) {
      const label = queue.shift();
      if (label === to) break;
      for (const b of pages.get(label).buttons) {
        if (b.leads_to && !previous.has(b.leads_to)) {
          previous.set(b.leads_to, { label, button: b });
          queue.push(b.leads_to);
        }
      }
    }
    if (!previous.has(to)) throw new Error(`page ${to} cannot be reached from ${from}`);
    const chain = [];
    for (let at = to; previous.get(at); at = previous.get(at).label) chain.unshift(previous.get(at).button);
    return chain;
  };
  const goTo = (label) => { for (const b of route(current, label)) useButton(b); };

  const order = [];
  const seen = new Set([start]);
  const queue = [start];
  while (queue.length) {
    const label = queue.shift();
    order.push(label);
    for (const b of pages.get(label).buttons) {
      if (b.leads_to && !seen.has(b.leads_to) && pages.has(b.leads_to)) {
        seen.add(b.leads_to);
        queue.push(b.leads_to);
      }
    }
  }
  const visits = [];
  for (const label of order) {
    goTo(label);
    visits.push({ label, step: steps.length });
    for (const b of pages.get(label).buttons) {
      if (current !== label) goTo(label);
      useButton(b);
    }
  }
  return { start, steps, expected, visits, unreached: manifest.pages.filter((p) => !seen.has(p.label)).map((p) => p.label) };
}

// The same walk as input for quellwin-swfrun: each event, then a few frames.
function toInputScript(plan, openingFrames, framesPerStep) {
  const events = [];
  const wait = (n) => { for (let i = 0; i < n; ++i) events.push({ type: 'Wait' }); };
  wait(openingFrames);
  const kinds = { move: 'MouseMove', down: 'MouseDown', up: 'MouseUp' };
  for (const s of plan.steps) {
    const e = { type: kinds[s.type], pos: [s.x, s.y] };
    if (s.type !== 'move') e.btn = 'Left';
    events.push(e);
    wait(framesPerStep);
  }
  return events;
}

module.exports = { makePlan, toInputScript };
