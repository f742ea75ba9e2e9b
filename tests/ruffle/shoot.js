'use strict';
// Pictures of a movie in Ruffle, for looking at a design: after the opening, then
// after each click of a list of points. Usage:
//   node shoot.js MOVIE.swf RUFFLE_DIR OUT_PREFIX [wait_ms] [x,y ...]
// (a point ending in ",h" is only pointed at). SIZE=WxH sets the stage size.

const { Browser } = require('./cdp');
const { openMovie, takeCommands, sleep } = require('./ruffle_page');

async function main() {
  const [swf, ruffleDir, prefix, wait = '3500', ...points] = process.argv.slice(2);
  const browser = await Browser.launch();
  try {
    const [w, h] = (process.env.SIZE || '450x294').split('x').map(Number);
    const page = await openMovie(browser, swf, ruffleDir, w, h);
    await sleep(Number(wait));
    await page.screenshot(`${prefix}-0.png`);
    let n = 1;
    for (const p of points) {
      const [x, y] = p.split(',').map(Number);
      await page.mouse('mouseMoved', x, y);
      await sleep(150);
      if (!p.endsWith(',h')) {
        await page.mouse('mousePressed', x, y, 'left');
        await sleep(80);
        await page.mouse('mouseReleased', x, y, 'left');
        await sleep(250);
      }
      await page.screenshot(`${prefix}-${n++}.png`);
    }
    console.log(JSON.stringify(await takeCommands(page)));
    page.server.close();
  } finally {
    await browser.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
