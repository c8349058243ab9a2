// Takes the picture: a frame from the camera or a chosen image file, drawn
// into a canvas at most kLongest pixels on its longer side (huge photos are
// scaled down first). Failures reject with an Error whose message is meant
// for the page, in plain words.
'use strict';

var ZerbavinCapture = (function() {
    var kLongest = 1600;

    function toCanvas(source, width, height) {
        var scale = Math.min(1, kLongest / Math.max(width, height));
        var canvas = document.createElement('canvas');
        canvas.width = Math.max(1, Math.round(width * scale));
        canvas.height = Math.max(1, Math.round(height * scale));
        canvas.getContext('2d').drawImage(source, 0, 0, canvas.width, canvas.height);
        return canvas;
    }

    function fromFile(file) {
        if (!file) return Promise.reject(new Error('No picture was chosen.'));
        return createImageBitmap(file).then(function(bitmap) {
            var canvas = toCanvas(bitmap, bitmap.width, bitmap.height);
            bitmap.close();
            return canvas;
        }, function() {
            throw new Error('"' + file.name + '" is not a picture this browser can read.');
        });
    }

    function cameraError(error) {
        var name = error && error.name;
        if (name === 'NotAllowedError' || name === 'SecurityError')
            return new Error('The camera was refused. Allow it for this page, or choose a picture file.');
        if (name === 'NotFoundError' || name === 'OverconstrainedError')
            return new Error('No camera was found. Choose a picture file instead.');
        if (name === 'NotReadableError' || name === 'AbortError')
            return new Error('The camera is busy or could not be started. Choose a picture file instead.');
        return new Error('The camera could not be opened. Choose a picture file instead.');
    }

    // Starts the camera into `video`; resolves to a function that stops it.
    function openCamera(video) {
        if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia)
            return Promise.reject(new Error(
                'This browser offers no camera to this page (it needs https or this computer). ' +
                'Choose a picture file instead.'));
        return navigator.mediaDevices.getUserMedia({video: {width: {ideal: 1280}, height: {ideal: 720}},
                                                    audio: false})
            .catch(function(error) { throw cameraError(error); })
            .then(function(stream) {
                video.srcObject = stream;
                var stop = function() {
                    stream.getTracks().forEach(function(track) { track.stop(); });
                    video.srcObject = null;
                };
                return video.play().then(function() { return stop; }, function(error) {
                    stop();
                    throw cameraError(error);
                });
            });
    }

    function fromVideo(video) {
        if (!video.videoWidth) return Promise.reject(new Error('The camera gave no picture yet.'));
        return Promise.resolve(toCanvas(video, video.videoWidth, video.videoHeight));
    }

    return {fromFile: fromFile, openCamera: openCamera, fromVideo: fromVideo};
})();
