// Keeps the textures made from the visitor's photo for this browser tab only
// (sessionStorage), and writes them over the shipped ones in the toy's
// in-memory file system before its main runs. The photo itself is never kept.
'use strict';

var ZerbavinPhotoStore = (function() {
    var kKey = 'zerbavin.photo-textures';
    var shipped = null;  // the page's own textures, read once before any is replaced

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

    // files: {path: Uint8Array} of PNG files. False when the tab's storage is
    // full or switched off.
    function save(files) {
        var kept = {};
        Object.keys(files).forEach(function(path) { kept[path] = toBase64(files[path]); });
        try {
            sessionStorage.setItem(kKey, JSON.stringify(kept));
            return true;
        } catch (error) {
            return false;
        }
    }

    function load() {
        var text = null;
        try { text = sessionStorage.getItem(kKey); } catch (error) { return null; }
        if (!text) return null;
        try {
            var kept = JSON.parse(text);
            var files = {};
            Object.keys(kept).forEach(function(path) { files[path] = fromBase64(kept[path]); });
            return files;
        } catch (error) {
            return null;
        }
    }

    function forget() {
        try { sessionStorage.removeItem(kKey); } catch (error) { /* nothing was kept */ }
    }

    function readShipped(fs, paths) {
        if (shipped) return;
        shipped = {};
        paths.forEach(function(path) {
            try { shipped[path] = fs.readFile(path); } catch (error) { /* not in this page's data */ }
        });
    }

    // Called once the toy's data is in its file system and before main: notes
    // the shipped textures, then puts the kept ones in their place. Returns
    // whether a photo face is in use.
    function install(fs, paths) {
        readShipped(fs, paths);
        var files = load();
        if (!files) return false;
        Object.keys(files).forEach(function(path) { fs.writeFile(path, files[path]); });
        return true;
    }

    return {save: save, load: load, forget: forget, install: install,
            shipped: function() { return shipped; }};
})();
