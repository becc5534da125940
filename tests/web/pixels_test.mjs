// The arithmetic that puts the core's pictures on whole screen pixels (web/page/pixels.js) under
// Node's test runner: at every zoom the canvas lays out to exactly the screen pixels it holds,
// sits on a whole screen pixel, and a point finds the bitmap's pixel shown under it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {CssPixels, DevicePixels, PixelAt, ShiftToPixel} from '../../web/page/pixels.js';

const kRatios = [1, 1.1, 1.25, 4 / 3, 1.5, 1.75, 2, 2.5, 3];
const kDesigns = [511, 552, 700, 525, 1];
// Layout keeps sizes and positions in 64ths of a pixel.
const kLayoutUnit = 1 / 64;

for (const ratio of kRatios) {
  test(`a canvas lays out to the screen pixels it holds at ${ratio}`, () => {
    for (const design of kDesigns) {
      const device = DevicePixels(design, ratio);
      assert.ok(device <= design * ratio && design * ratio < device + 1, `${design}`);
      const css = CssPixels(device, ratio);
      assert.equal(Math.round(css / kLayoutUnit) * kLayoutUnit, css, `${design}`);
      assert.equal(Math.floor(css * ratio), device, `${design}`);
    }
  });

  test(`a canvas moves onto a whole screen pixel at ${ratio}`, () => {
    for (const position of [0, 0.3, 7.5, 41.2, 494.6, 1000 / 3]) {
      const shift = ShiftToPixel(position, ratio);
      const device = (position + shift) * ratio;
      assert.ok(Math.abs(device - Math.round(device)) < 1e-9, `${position}`);
      assert.ok(Math.abs(shift) <= 0.5 / ratio + 1e-12, `${position}`);
    }
  });
}

test('each screen pixel finds the bitmap pixel shown on it', () => {
  for (const ratio of kRatios) {
    const width = 511;
    const height = 552;
    const device = {width: DevicePixels(width, ratio), height: DevicePixels(height, ratio)};
    const rect = {left: 10, top: 20, width: device.width / ratio, height: device.height / ratio};
    for (const x of [0, 1, Math.floor(device.width / 2), device.width - 1]) {
      const y = device.height - 1;
      const pixel = PixelAt(rect, width, height, rect.left + (x + 0.5) / ratio,
                            rect.top + (y + 0.5) / ratio);
      assert.deepEqual(pixel, {x: Math.floor((x + 0.5) * width / device.width),
                               y: Math.floor((y + 0.5) * height / device.height)}, `${ratio} ${x}`);
    }
  }
});

const kOutside = [
  ['left of it', -0.01, 5],
  ['above it', 5, -0.01],
  ['at its right edge', 100, 5],
  ['at its bottom edge', 5, 50],
];

for (const [name, x, y] of kOutside) {
  test(`no pixel ${name}`, () => {
    assert.equal(PixelAt({left: 0, top: 0, width: 100, height: 50}, 200, 100, x, y), null);
  });
}
