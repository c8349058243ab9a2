// The page's "Your photo": its buttons, the camera preview and the messages,
// and the order of the steps (picture, face, textures, restart). The page
// gives it where its buttons and panel go and its own way to restart the toy.
'use strict';

var ZerbavinPhotoUi = (function() {
    function element(tag, attributes, text) {
        var node = document.createElement(tag);
        Object.keys(attributes || {}).forEach(function(name) { node.setAttribute(name, attributes[name]); });
        if (text) node.textContent = text;
        return node;
    }

    // page.addButton(button) puts a button among the page's; the panel and
    // the message line follow page.after; page.restart(files) starts the toy
    // again with the kept textures, or with `files` when given (a promise, or
    // nothing).
    function attach(page) {
        var yours = element('button', {type: 'button', id: 'photo-start'}, 'Your photo');
        var back = element('button', {type: 'button', id: 'photo-back'}, 'Back to the shipped face');
        var panel = element('div', {id: 'photo-panel', hidden: ''});
        var camera = element('button', {type: 'button', id: 'photo-camera'}, 'Use the camera');
        var choose = element('button', {type: 'button', id: 'photo-choose'}, 'Choose a picture…');
        var file = element('input', {type: 'file', accept: 'image/*', id: 'photo-file', hidden: ''});
        var video = element('video', {id: 'photo-video', muted: '', playsinline: '', hidden: ''});
        var take = element('button', {type: 'button', id: 'photo-take', hidden: ''}, 'Take the picture');
        var cancel = element('button', {type: 'button', id: 'photo-cancel'}, 'Cancel');
        var message = element('p', {id: 'photo-message', role: 'status'});
        video.muted = true;
        var row = element('div', {class: 'photo-row'});
        row.append(camera, choose, take, cancel);
        panel.append(row, video, file);
        page.addButton(yours);
        page.addButton(back);
        page.after.after(panel, message);

        var stopCamera = null;
        var busy = false;

        function say(text, kind) {
            message.textContent = text;
            message.dataset.kind = kind || 'note';
        }

        function showBack() {
            back.hidden = !ZerbavinPhotoStore.load();
        }

        function closeCamera() {
            if (stopCamera) stopCamera();
            stopCamera = null;
            video.hidden = true;
            take.hidden = true;
        }

        function close() {
            closeCamera();
            panel.hidden = true;
        }

        function fail(error) {
            busy = false;
            say(error && error.message ? error.message : String(error), 'error');
        }

        // Picture in a canvas to a restarted toy wearing it.
        function use(canvas) {
            busy = true;
            close();
            say('Looking for a face…');
            ZerbavinFaceFinder.find(canvas).then(function(found) {
                if (!found.points)
                    throw new Error('No face found in the picture. Try a sharp, frontal photo ' +
                                    'with the whole face in it.');
                say('Putting the face on the toy…');
                return ZerbavinPhotoStore.shipped(ZerbavinPhotoMap.inputs)
                    .then(function(shipped) { return ZerbavinPhotoMap.make(canvas, found.points, shipped); })
                    .then(function(files) {
                        var note = found.count > 1
                            ? found.count + ' faces were found: the largest one is on the toy now.'
                            : 'The face from your photo is on the toy now.';
                        var kept = ZerbavinPhotoStore.save(files, note);
                        busy = false;
                        showBack();
                        if (kept) {
                            say(note, 'done');
                            return page.restart();
                        }
                        // Storage full or switched off: this start only.
                        say(note + ' This browser tab cannot keep it: starting again brings back ' +
                            'the shipped face.', 'done');
                        return page.restart(files);
                    });
            }).catch(fail);
        }

        yours.addEventListener('click', function() {
            if (busy) return;
            panel.hidden = false;
            say('Take a picture with the camera, or choose a photo. It stays in this browser.');
        });
        cancel.addEventListener('click', function() { close(); say(''); });
        choose.addEventListener('click', function() {
            closeCamera();
            file.value = '';
            file.click();
        });
        file.addEventListener('change', function() {
            if (!file.files.length) return;
            say('Reading the picture…');
            ZerbavinCapture.fromFile(file.files[0]).then(use, fail);
        });
        camera.addEventListener('click', function() {
            closeCamera();
            say('Starting the camera…');
            video.hidden = false;
            ZerbavinCapture.openCamera(video).then(function(stop) {
                stopCamera = stop;
                take.hidden = false;
                say('Look at the camera, then take the picture.');
            }, function(error) {
                video.hidden = true;
                fail(error);
            });
        });
        take.addEventListener('click', function() {
            ZerbavinCapture.fromVideo(video).then(use, fail);
        });
        back.addEventListener('click', function() {
            if (busy) return;
            ZerbavinPhotoStore.forget();
            close();
            showBack();
            say('The shipped face is back.', 'done');
            Promise.resolve(page.restart()).catch(fail);
        });
        showBack();
        if (!back.hidden)
            say(ZerbavinPhotoStore.note() + ' It is kept in this browser tab only.', 'done');
    }

    return {attach: attach};
})();
