// 「自分の式」's texts kept between visits (web/page/own_storage.js) under Node's test runner, on
// storage of the test's own: what is kept reads back, and storage that refuses or holds anything
// else leaves no texts and raises nothing.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {ForgetTexts, KeepTexts, KeptTexts} from '../../web/page/own_storage.js';

const kTexts = {f: 'cos(x) - y', exact: '', xa: '0', ya: '1', xb: '10', n: '  50', m: '5'};
const kKey = 'odestep.own';

/** Storage as the browser's: strings under keys. */
function MemoryStorage(entries = {}) {
  const items = new Map(Object.entries(entries));
  return {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => { items.set(key, String(value)); },
    removeItem: (key) => { items.delete(key); },
  };
}

function Refuse() { throw new Error('refused'); }

test('kept texts read back until forgotten', () => {
  const storage = MemoryStorage();
  KeepTexts(kTexts, () => storage);
  assert.deepEqual(KeptTexts(() => storage), kTexts);
  ForgetTexts(() => storage);
  assert.equal(KeptTexts(() => storage), null);
});

const kUnreadable = [
  ['nothing kept', undefined],
  ['not JSON', '{f:'],
  ['null', 'null'],
  ['an array', '["y"]'],
  ['a text missing', JSON.stringify({...kTexts, m: undefined})],
  ['a number for a text', JSON.stringify({...kTexts, n: 50})],
];

for (const [name, kept] of kUnreadable) {
  test(`nothing is read from ${name}`, () => {
    const storage = MemoryStorage(kept === undefined ? {} : {[kKey]: kept});
    assert.equal(KeptTexts(() => storage), null);
  });
}

const kRefusing = [
  ['storage that cannot be reached', Refuse],
  ['storage that refuses every call',
   () => ({getItem: Refuse, setItem: Refuse, removeItem: Refuse})],
];

for (const [name, storage] of kRefusing) {
  test(`${name} keeps nothing and raises nothing`, () => {
    assert.doesNotThrow(() => KeepTexts(kTexts, storage));
    assert.equal(KeptTexts(storage), null);
    assert.doesNotThrow(() => ForgetTexts(storage));
  });
}
