// The core's pictures on the page: each kept at its own size in a canvas of its own (the store)
// and shown on whole screen pixels, each of its pixels on the screen pixels under it.
import {Context2d} from './dom.js';
import {CssPixels, DevicePixels, PixelAt, ShiftToPixel} from './pixels.js';

/**
 * The core's picture into its store, which takes the picture's size.
 * @param {HTMLCanvasElement} store
 * @param {import('./odestep.js').Picture} picture
 */
export function StorePicture(store, picture) {
  if (store.width !== picture.width || store.height !== picture.height) {
    store.width = picture.width;
    store.height = picture.height;
  }
  const pixels = new ImageData(new Uint8ClampedArray(picture.rgba), picture.width,
                               picture.height);
  Context2d(store).putImageData(pixels, 0, 0);
}

/**
 * The canvas holds as many pixels as the screen gives its designed area and is moved onto a
 * whole screen pixel.
 * @param {HTMLCanvasElement} canvas
 * @param {number} designWidth
 * @param {number} designHeight
 */
export function FitCanvasToScreen(canvas, designWidth, designHeight) {
  const ratio = window.devicePixelRatio || 1;
  const width = DevicePixels(designWidth, ratio);
  const height = DevicePixels(designHeight, ratio);
  canvas.style.transform = '';
  const rect = canvas.getBoundingClientRect();
  canvas.style.transform =
      `translate(${ShiftToPixel(rect.left, ratio)}px, ${ShiftToPixel(rect.top, ratio)}px)`;
  canvas.style.width = `${CssPixels(width, ratio)}px`;
  canvas.style.height = `${CssPixels(height, ratio)}px`;
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
}

/**
 * The bitmap kept in `store`, each of its pixels on the screen pixels under it.
 * @param {HTMLCanvasElement} canvas
 * @param {HTMLCanvasElement} store
 */
export function ShowCanvas(canvas, store) {
  const context = Context2d(canvas);
  context.imageSmoothingEnabled = false;
  context.clearRect(0, 0, canvas.width, canvas.height);
  context.drawImage(store, 0, 0, canvas.width, canvas.height);
}

/**
 * The bitmap's pixel under a point of the page (client coordinates), or null outside.
 * @param {HTMLCanvasElement} canvas
 * @param {number} width
 * @param {number} height
 * @param {number} clientX
 * @param {number} clientY
 */
export function CanvasPixelAt(canvas, width, height, clientX, clientY) {
  return PixelAt(canvas.getBoundingClientRect(), width, height, clientX, clientY);
}
