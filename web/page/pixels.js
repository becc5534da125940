// The arithmetic that puts a bitmap on whole screen pixels at any zoom: at 125 % or 150 % a
// canvas of 511 CSS pixels would fall between the screen's pixels and be smoothed. Pure, so that
// Node's test runner checks it (tests/web/pixels_test.mjs).

// Layout keeps sizes and positions in 64ths of a CSS pixel.
const kLayoutUnits = 64;

/**
 * The screen pixels a designed size in CSS pixels covers at `ratio`, rounded down: a last
 * part-pixel would be dropped when painted.
 * @param {number} design
 * @param {number} ratio
 */
export function DevicePixels(design, ratio) { return Math.floor(design * ratio); }

/**
 * The CSS size that lays out to `device` screen pixels at `ratio`: rounded up to the layout's
 * unit, so that the last screen pixel is kept.
 * @param {number} device
 * @param {number} ratio
 */
export function CssPixels(device, ratio) {
  return Math.ceil(device / ratio * kLayoutUnits) / kLayoutUnits;
}

/**
 * The shift in CSS pixels that moves a position (in CSS pixels) onto the nearest whole screen
 * pixel.
 * @param {number} position
 * @param {number} ratio
 */
export function ShiftToPixel(position, ratio) {
  return (Math.round(position * ratio) - position * ratio) / ratio;
}

/**
 * The bitmap's pixel under a point, for a bitmap of `width` × `height` shown in `rect`; null
 * outside it.
 * @param {{left: number, top: number, width: number, height: number}} rect
 * @param {number} width
 * @param {number} height
 * @param {number} pointX
 * @param {number} pointY
 * @returns {{x: number, y: number} | null}
 */
export function PixelAt(rect, width, height, pointX, pointY) {
  const x = Math.floor((pointX - rect.left) * width / rect.width);
  const y = Math.floor((pointY - rect.top) * height / rect.height);
  if (x < 0 || y < 0 || x >= width || y >= height) return null;
  return {x, y};
}
