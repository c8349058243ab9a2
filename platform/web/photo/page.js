// Joins "Your photo" to the page: the kept face goes into the toy's file
// system once its data has arrived and before main runs (Emscripten calls
// onRuntimeInitialized between the two), and the buttons restart the toy.
// Loaded after the page's Module is defined and before the program's script.
'use strict';

(function() {
    var earlier = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function() {
        ZerbavinPhotoStore.install(FS, ZerbavinPhotoMap.textures);
        if (earlier) earlier.apply(this, arguments);
    };
    document.addEventListener('DOMContentLoaded', function() {
        ZerbavinPhotoUi.attach(document.getElementById('photo-controls'),
                               function() { location.reload(); });
    });
})();
