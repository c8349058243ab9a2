// On-screen and touch controls. Everything here becomes the key and mouse events
// the program already hears from the canvas: a button held is a key held, a finger
// dragged is the left button dragged, a pinch or the wheel holds a zoom key.
(function() {
  'use strict';

  // [KeyboardEvent code, key, what it does, small print]
  var kFaceKeys = [
    ['KeyA', 'a', 'Left brow ▲', 'A'], ['KeyZ', 'z', 'Left brow ▼', 'Z'],
    ['KeyS', 's', 'Right brow ▲', 'S'], ['KeyX', 'x', 'Right brow ▼', 'X'],
    ['KeyC', 'c', 'Mouth wider', 'C'], ['KeyD', 'd', 'Mouth narrower', 'D'],
    ['KeyF', 'f', 'Upper lip ▲', 'F'], ['KeyV', 'v', 'Upper lip ▼', 'V'],
    ['KeyG', 'g', 'Lower lip ▲', 'G'], ['KeyB', 'b', 'Lower lip ▼', 'B'],
  ];
  var kEyeKeys = [
    ['ArrowLeft', 'ArrowLeft', '◀', 'eyes'], ['ArrowUp', 'ArrowUp', '▲', 'eyes'],
    ['ArrowDown', 'ArrowDown', '▼', 'eyes'], ['ArrowRight', 'ArrowRight', '▶', 'eyes'],
  ];
  var kZoomIn = ['NumpadAdd', '+', '+', 'nearer'];
  var kZoomOut = ['NumpadSubtract', '-', '−', 'farther'];
  // Milliseconds of zoom key per unit of pinch (log of the spread) and per wheel pixel.
  var kPinchMs = 600;
  var kWheelMs = 1.2;

  function canvas() {
    return document.getElementById('canvas');
  }

  function sendKey(type, key) {
    canvas().dispatchEvent(new KeyboardEvent(type, {code: key[0], key: key[1], bubbles: true,
                                                    cancelable: true}));
  }

  // A button that holds its key for as long as a finger or the mouse is on it.
  function keyButton(key, where) {
    var b = document.createElement('button');
    b.type = 'button';
    b.dataset.code = key[0];
    b.title = key[2] + ' (' + key[3] + ')';
    b.appendChild(document.createTextNode(key[2]));
    var small = document.createElement('small');
    small.textContent = key[3];
    b.appendChild(small);
    var held = false;
    function press(event) {
      event.preventDefault();  // keeps the keyboard focus on the canvas
      if (event.pointerId !== undefined) b.setPointerCapture(event.pointerId);
      if (held) return;
      held = true;
      b.classList.add('held');
      sendKey('keydown', key);
    }
    function release() {
      if (!held) return;
      held = false;
      b.classList.remove('held');
      sendKey('keyup', key);
    }
    b.addEventListener('pointerdown', press);
    b.addEventListener('pointerup', release);
    b.addEventListener('pointercancel', release);
    b.addEventListener('lostpointercapture', release);
    b.addEventListener('mousedown', function(event) { event.preventDefault(); });
    b.addEventListener('contextmenu', function(event) { event.preventDefault(); });
    // From the keyboard (Tab to it, then Space or Enter) it acts while that key is down.
    b.addEventListener('keydown', function(event) {
      if ((event.key === ' ' || event.key === 'Enter') && !event.repeat) press(event);
    });
    b.addEventListener('keyup', function(event) {
      if (event.key === ' ' || event.key === 'Enter') release();
    });
    b.addEventListener('blur', release);
    document.getElementById(where).appendChild(b);
  }

  kFaceKeys.forEach(function(key) { keyButton(key, 'face-keys'); });
  kEyeKeys.forEach(function(key) { keyButton(key, 'eye-keys'); });
  keyButton(kZoomIn, 'zoom-keys');
  keyButton(kZoomOut, 'zoom-keys');

  // Zoom by an amount: one zoom key held for a while, longer for more.
  var zoomHeld = null;
  var zoomUntil = 0;
  var zoomTimer = 0;
  function zoomFor(key, milliseconds) {
    var now = performance.now();
    if (zoomHeld !== key) {
      if (zoomHeld) sendKey('keyup', zoomHeld);
      zoomHeld = key;
      zoomUntil = now;
      sendKey('keydown', key);
    }
    zoomUntil = Math.max(zoomUntil, now) + milliseconds;
    clearTimeout(zoomTimer);
    zoomTimer = setTimeout(function() {
      sendKey('keyup', zoomHeld);
      zoomHeld = null;
    }, zoomUntil - now);
  }

  // Fingers on the canvas: one drags like the left mouse button, two pinch.
  var touches = new Map();
  var dragging = null;     // pointer id of the finger acting as the mouse
  var spread = 0;          // distance between the two pinching fingers
  function mouse(type, event) {
    canvas().dispatchEvent(new MouseEvent(type, {clientX: event.clientX, clientY: event.clientY,
                                                 screenX: event.screenX, screenY: event.screenY,
                                                 button: 0, buttons: type === 'mouseup' ? 0 : 1,
                                                 bubbles: true, cancelable: true}));
  }
  function distance() {
    var points = Array.from(touches.values());
    return Math.hypot(points[0].clientX - points[1].clientX, points[0].clientY - points[1].clientY);
  }
  function isTouch(event) {
    return event.pointerType === 'touch' || event.pointerType === 'pen';
  }
  document.addEventListener('pointerdown', function(event) {
    if (!isTouch(event) || event.target !== canvas()) return;
    event.preventDefault();  // no mouse events made up from the touch, no double-tap zoom
    event.target.setPointerCapture(event.pointerId);
    touches.set(event.pointerId, event);
    if (touches.size === 1) {
      dragging = event.pointerId;
      mouse('mousemove', event);  // the position first, so the press does not jump there
      mouse('mousedown', event);
    } else if (touches.size === 2) {
      if (dragging !== null) mouse('mouseup', event);
      dragging = null;
      spread = distance();
    }
  }, {passive: false});
  document.addEventListener('pointermove', function(event) {
    if (!touches.has(event.pointerId)) return;
    touches.set(event.pointerId, event);
    if (event.pointerId === dragging) {
      mouse('mousemove', event);
    } else if (touches.size === 2) {
      var now = distance();
      if (spread > 0 && now > 0) {
        var change = Math.log(now / spread);
        zoomFor(change > 0 ? kZoomIn : kZoomOut, Math.abs(change) * kPinchMs);
      }
      spread = now;
    }
  });
  function lift(event) {
    if (!touches.has(event.pointerId)) return;
    touches.delete(event.pointerId);
    if (event.pointerId === dragging) {
      mouse('mouseup', event);
      dragging = null;
    }
    spread = 0;  // a finger left after a pinch does not drag until all are lifted
  }
  document.addEventListener('pointerup', lift);
  document.addEventListener('pointercancel', lift);

  // The wheel over the picture zooms: up is nearer.
  document.addEventListener('wheel', function(event) {
    if (event.target !== canvas()) return;
    event.preventDefault();
    var pixels = event.deltaY * (event.deltaMode === 1 ? 40 : event.deltaMode === 2 ? 400 : 1);
    if (pixels !== 0) zoomFor(pixels < 0 ? kZoomIn : kZoomOut, Math.abs(pixels) * kWheelMs);
  }, {passive: false});

  // Full screen: the picture and its controls together.
  var toy = document.getElementById('toy');
  if (document.fullscreenEnabled && toy.requestFullscreen) {
    var full = document.createElement('button');
    full.type = 'button';
    full.id = 'fullscreen';
    full.textContent = 'Full screen';
    full.addEventListener('click', function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        toy.requestFullscreen().catch(function() {});
      }
    });
    document.addEventListener('fullscreenchange', function() {
      full.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
    window.zerbavinPage.addButton(full);
    // In full screen, Escape is the browser's way out of it; it does not end the toy too.
    ['keydown', 'keyup'].forEach(function(type) {
      window.addEventListener(type, function(event) {
        if (event.code === 'Escape' && document.fullscreenElement) event.stopPropagation();
      }, true);
    });
  }
})();
