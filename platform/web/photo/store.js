// Keeps the textures made from the visitor's photo for this browser tab only
// (sessionStorage; the photo itself is never kept), and reads the page's own
// shipped textures out of its data download.
'use strict';

var ZerbavinPhotoStore = (function() {
    var kKey = 'zerbavin.photo-textures';

    function toBase64(bytes) {
        var text = '';
        for (var i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }

    function fromBase64(text) {
        var raw = atob(text);
        var bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
        return bytes;
    }

    // files: {path: Uint8Array} of PNG files; note: what the page says about
    // them once it has restarted. False when the tab's storage is full or
    // switched off.
    function save(files, note) {
        var kept = {};
        Object.keys(files).forEach(function(path) { kept[path] = toBase64(files[path]); });
        try {
            sessionStorage.setItem(kKey, JSON.stringify(kept));
            sessionStorage.setItem(kKey + '.note', note);
            return true;
        } catch (error) {
            return false;
        }
    }

    // The kept files, or null.
    function load() {
        try {
            var text = sessionStorage.getItem(kKey);
            if (!text) return null;
            var kept = JSON.parse(text);
            var files = {};
            Object.keys(kept).forEach(function(path) { files[path] = fromBase64(kept[path]); });
            return files;
        } catch (error) {
            return null;
        }
    }

    function note() {
        try { return sessionStorage.getItem(kKey + '.note') || ''; } catch (error) { return ''; }
    }

    function forget() {
        try {
            sessionStorage.removeItem(kKey);
            sessionStorage.removeItem(kKey + '.note');
        } catch (error) { /* nothing was kept */ }
    }

    // The page's own files at `paths`, out of zerbavin.data as the page's file
    // list places them: {path: Uint8Array}, a path missing when the data lacks it.
    function shipped(paths) {
        var list = JSON.parse(document.getElementById('zerbavin-files').textContent || '{}').data || [];
        return fetch('zerbavin.data').then(function(response) {
            if (!response.ok) throw new Error('zerbavin.data could not be loaded: HTTP ' + response.status + '.');
            return response.arrayBuffer();
        }).then(function(data) {
            var files = {};
            list.forEach(function(entry) {
                if (paths.indexOf(entry[0]) >= 0) files[entry[0]] = new Uint8Array(data, entry[1], entry[2] - entry[1]);
            });
            return files;
        });
    }

    return {save: save, load: load, note: note, forget: forget, shipped: shipped};
})();
