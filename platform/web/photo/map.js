// Runs the desktop tool's photo mapping, built to WebAssembly
// (photo/zerbavin-photo-map.js), on a picture and its 68 points: the shipped
// face, head and eye textures and face model in, new PNG files for the toy's
// data out.
'use strict';

var ZerbavinPhotoMap = (function() {
    var kFolder = 'photo/';
    var kTextures = ['data/textures/face.png', 'data/textures/head.png', 'data/textures/eye.png'];
    // Which of the face's triangles the head texture shows from the front.
    var kModel = 'data/models/face.dat';
    var kWhySize = 512;
    var loading = null;

    function load() {
        if (loading) return loading;
        loading = new Promise(function(resolve, reject) {
            var script = document.createElement('script');
            script.src = kFolder + 'zerbavin-photo-map.js';
            script.onload = function() { resolve(); };
            script.onerror = function() { reject(new Error('the face mapping could not be loaded')); };
            document.head.appendChild(script);
        }).then(function() {
            return ZerbavinPhotoMapModule({locateFile: function(file) { return kFolder + file; }});
        });
        loading.catch(function() { loading = null; });
        return loading;
    }

    function decode(bytes) {
        return createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                 {premultiplyAlpha: 'none', colorSpaceConversion: 'none'})
            .then(function(bitmap) {
                var canvas = document.createElement('canvas');
                canvas.width = bitmap.width;
                canvas.height = bitmap.height;
                var context = canvas.getContext('2d');
                context.drawImage(bitmap, 0, 0);
                bitmap.close();
                return context.getImageData(0, 0, canvas.width, canvas.height);
            });
    }

    function encode(pixels, width, height) {
        var canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
        return new Promise(function(resolve) { canvas.toBlob(resolve, 'image/png'); })
            .then(function(blob) { return blob.arrayBuffer(); })
            .then(function(buffer) { return new Uint8Array(buffer); });
    }

    // The mapping's reasons are clauses ("the face is too small: ..."); the
    // page shows sentences.
    function sentence(text) {
        text = text.charAt(0).toUpperCase() + text.slice(1);
        return /[.!?]$/.test(text) ? text : text + '.';
    }

    // Copies of the inputs in the module's memory, freed together.
    function Heap(module) {
        var blocks = [];
        this.bytes = function(source) {
            var at = module._malloc(Math.max(1, source.length));
            blocks.push(at);
            module.HEAPU8.set(source, at);
            return at;
        };
        this.space = function(size) {
            var at = module._malloc(Math.max(1, size));
            blocks.push(at);
            return at;
        };
        this.free = function() { blocks.forEach(function(at) { module._free(at); }); };
    }

    function run(module, photo, points, textures, model) {
        var heap = new Heap(module);
        try {
            var landmarks = heap.bytes(new Uint8Array(Float32Array.from(points).buffer));
            var why = heap.space(kWhySize);
            if (!module._zerbavin_face_check(landmarks, why, kWhySize))
                throw new Error(sentence(module.UTF8ToString(why)));
            var photoAt = heap.bytes(photo.data);
            var inputs = textures.map(function(t) { return heap.bytes(t.data); });
            var outputs = textures.map(function(t) { return heap.space(t.data.length); });
            var modelAt = heap.bytes(model);
            var ok = module._zerbavin_face_map(
                photoAt, photo.width, photo.height, landmarks,
                inputs[0], textures[0].width, textures[0].height,
                inputs[1], textures[1].width, textures[1].height,
                inputs[2], textures[2].width, textures[2].height, modelAt, model.length,
                outputs[0], outputs[1], outputs[2], 0, why, kWhySize);
            if (!ok) throw new Error(sentence(module.UTF8ToString(why)));
            return outputs.map(function(at, i) {
                // A copy: the module's memory may move when it grows.
                return new Uint8ClampedArray(module.HEAPU8.subarray(at, at + textures[i].data.length));
            });
        } finally {
            heap.free();
        }
    }

    // canvas: the picture; points: 68 x, y pairs in its pixels; shipped:
    // {path: bytes} of the page's own textures and face model (the paths in
    // `inputs`). Resolves to {path: PNG bytes}.
    function make(canvas, points, shipped) {
        var missing = kTextures.concat([kModel]).filter(function(path) { return !shipped || !shipped[path]; });
        if (missing.length)
            return Promise.reject(new Error('This page has no ' + missing.join(', ') +
                                            ' to put a face on.'));
        var photo = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        return Promise.all([load()].concat(kTextures.map(function(path) { return decode(shipped[path]); })))
            .then(function(loaded) {
                var textures = loaded.slice(1);
                var made = run(loaded[0], photo, points, textures, shipped[kModel]);
                return Promise.all(made.map(function(pixels, i) {
                    return encode(pixels, textures[i].width, textures[i].height);
                }));
            })
            .then(function(files) {
                var out = {};
                kTextures.forEach(function(path, i) { out[path] = files[i]; });
                return out;
            });
    }

    return {make: make, textures: kTextures, inputs: kTextures.concat([kModel])};
})();
