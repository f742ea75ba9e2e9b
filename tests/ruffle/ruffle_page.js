'use strict';
// A page on 127.0.0.1 that plays one movie in Ruffle at the stage's own size in CSS
// pixels (exact fit) and records every fscommand Ruffle reports.

const path = require('node:path');
const { serve } = require('./server');

const PAGE = `<!doctype html>
<html><head><meta charset="utf-8"><style>html,body{margin:0;background:#000;overflow:hidden}
#stage{position:absolute;left:0;top:0;width:@W@px;height:@H@px}</style></head>
<body><div id="stage"></div>
<script>
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    publicPath: '/ruffle/', autoplay: 'on', unmuteOverlay: 'hidden', splashScreen: false,
    letterbox: 'off', contextMenu: 'off', quality: 'high', scale: 'exactfit',
    logLevel: 'info', warnOnUnsupportedContent: false, allowScriptAccess: true,
    openUrlMode: 'deny', showSwfDownload: false,
  };
  window.__commands = [];
  window.__loaded = false;
</script>
<script src="/ruffle/ruffle.js"></script>
<script>
  const player = window.RufflePlayer.newest().createPlayer();
  player.style.width = '@W@px';
  player.style.height = '@H@px';
  document.getElementById('stage').appendChild(player);
  const api = player.ruffle ? player.ruffle() : player;
  api.addFSCommandHandler((command, args) => {
    window.__commands.push({ command, args, t: performance.now() });
    return true;
  });
  player.addEventListener('loadedmetadata', () => { window.__loaded = true; });
  api.load({ url: '/movie.swf', allowScriptAccess: true }).catch((e) => { window.__error = String(e); });
  // With software WebGL Ruffle offers a "hardware acceleration" dialog on the first
  // pointer move; it would swallow the clicks, so it is kept hidden.
  setInterval(() => {
    const modal = player.shadowRoot && player.shadowRoot.querySelector('#hardware-acceleration-modal');
    if (modal) modal.style.display = 'none';
  }, 20);
</script></body></html>`;

// width and height: the stage's size in pixels, shown at that size (exact fit).
async function openMovie(browser, swfPath, ruffleDir, width = 450, height = 294) {
  const html = PAGE.replaceAll('@W@', String(width)).replaceAll('@H@', String(height));
  const { server, port } = await serve(
    { '/index.html': { content: html }, '/movie.swf': path.resolve(swfPath) },
    { '/ruffle/': path.resolve(ruffleDir) + path.sep },
  );
  const page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page.send('Page.navigate', { url: `http://127.0.0.1:${port}/index.html` });
  const start = Date.now();
  while (!(await page.evaluate('window.__loaded === true'))) {
    const error = await page.evaluate('window.__error || null').catch(() => null);
    if (error) throw new Error(`Ruffle could not load the movie: ${error}`);
    if (Date.now() - start > 30000) {
      throw new Error(`Ruffle did not load the movie in 30 s; console: ${page.console.slice(-20).join(' | ')}`);
    }
    await sleep(50);
  }
  page.server = server;
  page.size = { width, height };
  return page;
}

async function takeCommands(page) {
  return page.evaluate('window.__commands.splice(0)');
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

module.exports = { openMovie, takeCommands, sleep };
