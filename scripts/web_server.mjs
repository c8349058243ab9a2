// A static file server on 127.0.0.1 for the built page. A file with a gzipped copy
// beside it (NAME.gz) is sent compressed to clients that accept gzip.
//   node scripts/web_server.mjs DIRECTORY [PORT]     (PORT 0 or none: any free port)
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kTypes = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
};

function size(file) {
    try {
        const stat = statSync(file);
        return stat.isFile() ? stat.size : -1;
    } catch {
        return -1;
    }
}

export function serve(directory, port = 0) {
    const root = path.resolve(directory);
    const server = createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
        const length = file.startsWith(root + path.sep) ? size(file) : -1;
        if (length < 0 || !['GET', 'HEAD'].includes(request.method)) {
            response.writeHead(length < 0 ? 404 : 405).end();
            return;
        }
        const headers = {
            'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream',
            'Cache-Control': 'no-cache',
            'Vary': 'Accept-Encoding',
        };
        let body = file;
        headers['Content-Length'] = length;
        const zipped = size(`${file}.gz`);
        if (zipped >= 0 && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
            body = `${file}.gz`;
            headers['Content-Encoding'] = 'gzip';
            headers['Content-Length'] = zipped;
        }
        response.writeHead(200, headers);
        if (request.method === 'HEAD') {
            response.end();
            return;
        }
        createReadStream(body).pipe(response);
    });
    return new Promise(resolve => {
        server.listen(port, '127.0.0.1', () => {
            server.url = `http://127.0.0.1:${server.address().port}/`;
            resolve(server);
        });
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    if (!process.argv[2]) {
        console.error('usage: node scripts/web_server.mjs DIRECTORY [PORT]');
        process.exit(2);
    }
    const server = await serve(process.argv[2], Number(process.argv[3] ?? 0));
    console.log(`Serving ${path.resolve(process.argv[2])} at ${server.url}`);
}
