// Joins "Your photo" to the page: a kept face goes into every start of the toy
// (the loader writes it over the shipped textures before the program runs),
// and the photo's buttons sit beside the page's own. A new face or the way
// back starts the toy again (the loader ends the running one first).
'use strict';

(window.zerbavinStartFiles = window.zerbavinStartFiles || []).push(function() {
    return ZerbavinPhotoStore.load();
});

document.addEventListener('DOMContentLoaded', function() {
    ZerbavinPhotoUi.attach({
        addButton: function(button) { zerbavinPage.addButton(button); },
        after: document.getElementById('pad'),
        restart: function(files) { return zerbavinStart({files: files}); },
    });
});
