'use strict';
// Serves fixed files on 127.0.0.1 at a free port: url path -> file path.

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.swf': 'application/x-shockwave-flash', '.map': 'application/json',
};

function serve(routes, directories) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    let file = routes[url];
    if (!file) {
      for (const [prefix, dir] of Object.entries(directories)) {
        if (url.startsWith(prefix)) {
          const candidate = path.join(dir, url.slice(prefix.length));
          if (candidate.startsWith(dir) && fs.existsSync(candidate)) file = candidate;
        }
      }
    }
    if (!file) {
      res.writeHead(404);
      res.end();
      return;
    }
    const body = typeof file === 'string' && fs.existsSync(file) ? fs.readFileSync(file) : Buffer.from(file.content);
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(url)] || 'application/octet-stream' });
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, port: server.address().port }));
  });
}

module.exports = { serve };
