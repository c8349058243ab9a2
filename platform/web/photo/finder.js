// Finds faces in a picture with MediaPipe Face Mesh, run in a hidden frame of
// its own (finder.html). Its script, model and wasm files lie in the page's
// own folder (photo/mediapipe/) and are loaded on first use, so a visitor who
// never asks for a photo downloads none of them.
'use strict';

var ZerbavinFaceFinder = (function() {
    var frame = null;

    function open() {
        if (frame) return frame;
        frame = new Promise(function(resolve, reject) {
            var element = document.createElement('iframe');
            element.src = 'photo/finder.html';
            element.hidden = true;
            element.title = 'face finder';
            element.onload = function() {
                if (element.contentWindow && element.contentWindow.findFaces &&
                    element.contentWindow.FaceMesh)
                    resolve(element.contentWindow);
                else
                    reject(new Error('The face finder could not be loaded.'));
            };
            element.onerror = element.onload;
            document.body.appendChild(element);
        });
        frame.catch(function() { frame = null; });
        return frame;
    }

    // Area of the points' bounding box, in picture pixels.
    function size(points, width, height) {
        var x0 = 1, y0 = 1, x1 = 0, y1 = 0;
        points.forEach(function(p) {
            x0 = Math.min(x0, p.x); x1 = Math.max(x1, p.x);
            y0 = Math.min(y0, p.y); y1 = Math.max(y1, p.y);
        });
        return (x1 - x0) * width * (y1 - y0) * height;
    }

    // Resolves to {count, points}: the number of faces found and the 68 points
    // (pixels, flat x, y pairs) of the largest, or null points when none.
    function find(canvas) {
        return open().then(function(finder) {
            return finder.findFaces(canvas);
        }).then(function(faces) {
            if (faces.length === 0) return {count: 0, points: null};
            var largest = faces.reduce(function(best, face) {
                return size(face, canvas.width, canvas.height) >
                       size(best, canvas.width, canvas.height) ? face : best;
            });
            return {count: faces.length,
                    points: ZerbavinLandmarks.fromMesh(largest, canvas.width, canvas.height)};
        });
    }

    return {find: find};
})();
