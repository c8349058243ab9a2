// Joins "Your photo" to the page: a kept face goes into every start of the toy
// (the loader writes it over the shipped textures before the program runs),
// and the photo's buttons sit beside the page's own. A new face or the way
// back reloads the page: the running toy has no way to be ended from outside,
// and a fresh page starts it cleanly with the files the tab keeps.
'use strict';

(window.zerbavinStartFiles = window.zerbavinStartFiles || []).push(function() {
    return ZerbavinPhotoStore.load();
});

document.addEventListener('DOMContentLoaded', function() {
    ZerbavinPhotoUi.attach({
        addButton: function(button) { zerbavinPage.addButton(button); },
        after: document.getElementById('pad'),
        restart: function() { location.reload(); },
    });
});
