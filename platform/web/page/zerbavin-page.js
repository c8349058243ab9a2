// The page's loader: downloads the program and its data under one progress bar,
// starts the toy (and starts it again), and says in plain words what went wrong.
//
// For other scripts of the page:
//   zerbavinStart({files: {'data/textures/face.png': Uint8Array, ...}})
//       starts the toy afresh; a toy still running is first asked to end, as
//       closing its window would (exit code 0). `files` are written into the new
//       program's file system over the shipped data before it runs. Resolves
//       once the program is starting.
//   window.zerbavinStartFiles          functions, each giving files ({path: bytes}
//       or nothing) for every start, written under the caller's own; a script
//       that runs before this one creates the list.
//   zerbavinPage.addButton(button)     puts a button beside the page's own ones.
//   zerbavinPage.onEnd.push(function(code) {...})   hears each end of the toy.
//   window.Module                      the running program's module object.
(function() {
  'use strict';

  var manifest = JSON.parse(document.getElementById('zerbavin-files').textContent || '{}');
  var veil = document.getElementById('veil');
  var statusLine = document.getElementById('status');
  var progress = document.getElementById('progress');
  var actions = document.getElementById('actions');
  var log = document.getElementById('log');
  var loaded = null;   // Promise of the downloads: {wasm: WebAssembly.Module, data: ArrayBuffer}
  var failed = false;  // a failure is on show: nothing more overwrites it
  var onEnd = [];
  var running = null;  // Promise of the running program's end, null when none runs
  var endRunning = null;

  // A failure on show (also one index.html put there for a missing page file)
  // is not overwritten.
  function broken() {
    return failed || statusLine.classList.contains('failed');
  }

  function say(text, kind) {
    if (broken()) return;
    statusLine.className = kind || '';
    statusLine.textContent = text;
    veil.classList.remove('gone');
  }

  function button(label, action) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', action);
    actions.appendChild(b);
    return b;
  }

  // Shows a failure in place of the picture; `nodes` may hold <code> parts.
  function fail(nodes, offerReload) {
    if (failed) return;
    failed = true;
    statusLine.className = 'failed';
    statusLine.textContent = '';
    veil.classList.remove('gone');
    progress.hidden = true;
    (Array.isArray(nodes) ? nodes : [nodes]).forEach(function(part) {
      statusLine.appendChild(typeof part === 'string' ? document.createTextNode(part) : part);
    });
    actions.textContent = '';
    if (offerReload) button('Reload', function() { location.reload(); });
    document.title = 'Zerbavin: not running';
  }

  function code(text) {
    var c = document.createElement('code');
    c.textContent = text;
    return c;
  }

  // A line the program wrote to standard error, shown under the picture.
  function showLine(text) {
    // The GL emulation announces itself on every start; that is not news.
    if (/^WARNING: using emscripten GL /.test(text)) return;
    console.warn(text);
    var item = document.createElement('li');
    item.textContent = text;
    log.appendChild(item);
    log.hidden = false;
  }

  function megabytes(bytes) {
    return (bytes / 1048576).toFixed(1);
  }

  // Fetches one file, counting its bytes as they come; rejects with a sentence.
  function download(name, counted) {
    return fetch(name, {cache: 'no-cache'}).catch(function(error) {
      throw new Error(name + ' could not be loaded: ' + (error.message || error) + '.');
    }).then(function(response) {
      if (!response.ok) {
        throw new Error(name + ' could not be loaded: HTTP ' + response.status +
                        (response.statusText ? ' ' + response.statusText : '') + '.');
      }
      if (!response.body) {
        return response.arrayBuffer().then(function(whole) {
          counted(whole.byteLength);
          return whole;
        });
      }
      var reader = response.body.getReader();
      var parts = [];
      var length = 0;
      function next() {
        return reader.read().then(function(step) {
          if (step.done) return;
          parts.push(step.value);
          length += step.value.length;
          counted(step.value.length);
          return next();
        });
      }
      return next().then(function() {
        var whole = new Uint8Array(length);
        var at = 0;
        parts.forEach(function(part) { whole.set(part, at); at += part.length; });
        return whole.buffer;
      });
    });
  }

  // Runs the program's script, which defines createZerbavin; as a script of its
  // own, the browser can compile it off the main thread.
  function runScript(buffer) {
    return new Promise(function(resolve, reject) {
      var script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([buffer], {type: 'text/javascript'}));
      script.onload = function() {
        URL.revokeObjectURL(script.src);
        if (typeof createZerbavin === 'function') {
          resolve();
        } else {
          reject(new Error('zerbavin.js did not define the program.'));
        }
      };
      script.onerror = function() { reject(new Error('zerbavin.js could not be run.')); };
      document.head.appendChild(script);
    });
  }

  function loadAll() {
    var sizes = manifest.downloads || {};
    var names = ['zerbavin.js', 'zerbavin.wasm', 'zerbavin.data'];
    var total = names.reduce(function(sum, name) { return sum + (sizes[name] || 0); }, 0);
    var received = 0;
    progress.max = total || 1;
    function counted(bytes) {
      received += bytes;
      progress.value = Math.min(received, progress.max);
      say('Downloading… ' + megabytes(received) + ' of ' + megabytes(total) + ' MB');
    }
    return Promise.all(names.map(function(name) { return download(name, counted); }))
      .then(function(files) {
        var compiled = WebAssembly.compile(files[1]).catch(function(error) {
          throw new Error('WebAssembly could not be started: ' + (error.message || error) + '.');
        });
        return Promise.all([runScript(files[0]), compiled]).then(function(made) {
          return {wasm: made[1], data: files[2]};
        });
      });
  }

  // The data files, then the caller's, into the program's file system before it runs.
  function writeFiles(instance, data, extra) {
    var fs = instance.FS;
    (manifest.data || []).forEach(function(entry) {
      var path = '/' + entry[0];
      fs.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      fs.writeFile(path, new Uint8Array(data, entry[1], entry[2] - entry[1]));
    });
    Object.keys(extra || {}).forEach(function(name) {
      var path = '/' + name.replace(/^\/+/, '');
      fs.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      fs.writeFile(path, extra[name]);
    });
  }

  // A canvas of its own for every start: a WebGL context stays with its canvas.
  function freshCanvas() {
    var old = document.getElementById('canvas');
    var canvas = document.createElement('canvas');
    canvas.id = 'canvas';
    canvas.tabIndex = 0;
    canvas.width = 640;
    canvas.height = 480;
    old.replaceWith(canvas);
    canvas.addEventListener('webglcontextlost', function(event) {
      event.preventDefault();
      fail('The browser took the picture’s graphics (WebGL) context away. Reload the page to go on.',
           true);
    });
    return canvas;
  }

  function ended(code) {
    if (broken()) return;
    say('The toy has ended (exit code ' + code + ').', 'ended');
    statusLine.dataset.exitCode = String(code);
    progress.hidden = true;
    actions.textContent = '';
    button('Play again', function() { zerbavinStart(); }).focus();
    if (endRunning) endRunning(code);
    running = null;
    onEnd.forEach(function(hear) { hear(code); });
  }

  function start(files, wasm, data) {
    var canvas = freshCanvas();
    var instance = {
      canvas: canvas,
      print: function(text) { console.log(text); },
      printErr: showLine,
      onExit: ended,
      onAbort: function(what) {
        fail('The toy stopped: ' + what, true);
      },
      onFirstFrame: function() {
        if (!broken()) veil.classList.add('gone');
      },
      // The program could not get a WebGL context for its window; its own box follows.
      onNoWebgl: function() {
        fail('This browser cannot draw the toy: WebGL is switched off or not available.');
      },
      instantiateWasm: function(imports, done) {
        WebAssembly.instantiate(wasm, imports).then(function(made) { done(made, wasm); },
          function(error) {
            fail('WebAssembly could not be started: ' + (error.message || error) + '.', true);
          });
        return {};
      },
      preRun: [function() { writeFiles(instance, data, files); }],
    };
    window.Module = instance;
    running = new Promise(function(resolve) { endRunning = resolve; });
    say('Starting…');
    createZerbavin(instance);
  }

  function startFiles(given) {
    var files = {};
    (window.zerbavinStartFiles || []).forEach(function(give) { Object.assign(files, give() || {}); });
    return Object.assign(files, given || {});
  }

  function zerbavinStart(options) {
    options = options || {};
    if (broken()) return Promise.reject(new Error(statusLine.textContent));
    delete statusLine.dataset.exitCode;
    actions.textContent = '';
    log.textContent = '';
    log.hidden = true;
    var before = Promise.resolve();
    if (running) {
      before = running;
      if (window.Module && window.Module._Web_Close_Request) window.Module._Web_Close_Request();
    }
    return before.then(function() { return loaded; }).then(function(parts) {
      delete statusLine.dataset.exitCode;
      actions.textContent = '';
      start(startFiles(options.files), parts.wasm, parts.data);
    });
  }

  window.zerbavinStart = zerbavinStart;
  window.zerbavinPage = {
    addButton: function(b) { document.getElementById('page-buttons').appendChild(b); },
    onEnd: onEnd,
  };

  // Leaving through exit() after the program has waited for the browser ends in
  // Emscripten's ExitStatus thrown out of a promise callback: the normal end.
  window.addEventListener('unhandledrejection', function(event) {
    if (event.reason && event.reason.name === 'ExitStatus') event.preventDefault();
  });

  if (location.protocol === 'file:') {
    fail(['The toy cannot start from a file: open it through a web server, e.g. ',
          code('scripts/web.sh serve'), '.']);
    loaded = Promise.reject(new Error('file://'));
    loaded.catch(function() {});
    return;
  }
  if (typeof WebAssembly !== 'object' || !window.fetch) {
    fail('This browser cannot run the toy: it has no WebAssembly.');
    return;
  }
  if (typeof WebGLRenderingContext === 'undefined') {
    fail('This browser cannot draw the toy: it has no WebGL.');
    return;
  }
  say('Downloading…');
  // The page is painted first; then the downloads.
  loaded = new Promise(function(resolve) {
    requestAnimationFrame(function() { setTimeout(resolve, 0); });
  }).then(loadAll);
  loaded.catch(function(error) { fail(error.message, true); });
  zerbavinStart().catch(function() {});  // a failure is on show already
})();
