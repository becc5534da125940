// 「自分の式」's texts, 自分の表 and methods kept between visits (web/page/own_storage.js) under
// Node's test runner, on storage of the test's own: what is kept reads back, what an earlier page
// kept reads as none typed or chosen, and storage that refuses or holds anything else leaves
// nothing and raises nothing.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {ForgetOwn, KeepOwn, KeptOwn} from '../../web/page/own_storage.js';

const kTexts = {f: 'cos(x) - y', exact: '', xa: '0', ya: '1', xb: '10', n: '  50', m: '5',
                tableau: '0 |\n1 | 1\n| 1/2 1/2', rtol: '1e-4', atol: '1e-7'};
const kKept = {texts: kTexts, methods: ['heun', 'rk38', 'own']};
// The texts a page kept before the tolerances' boxes were.
const {rtol: _rtol, atol: _atol, ...kTextsBeforeTolerances} = kTexts;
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

// One equation's boxes, and a system's: the same boxes with a part per component.
const kKeptSessions = [
  ['one equation', kKept],
  ['a system', {texts: {...kTexts, f: 'y2; -y1', exact: 'cos(x); -sin(x)', ya: '1; 0'},
                methods: ['euler', 'runge']}],
  ["a second-order equation", {texts: {...kTexts, f: "y'' = -sin(y)", ya: '1；0'},
                               methods: ['heun']}],
];

for (const [name, kept] of kKeptSessions) {
  test(`kept texts and methods read back until forgotten: ${name}`, () => {
    const storage = MemoryStorage();
    KeepOwn(kept, () => storage);
    assert.deepEqual(KeptOwn(() => storage), kept);
    ForgetOwn(() => storage);
    assert.equal(KeptOwn(() => storage), null);
  });
}

// The keys are read as texts: the window takes those of the table, the sheet refuses a choice of
// none or too many.
const kReadable = [
  ['what a page kept before 自分の表 and the methods',
   {...kTexts, tableau: undefined}, {texts: {...kTexts, tableau: ''}, methods: null}],
  // The window leaves the tolerances it is not given at their start texts.
  ['what a page kept before the tolerances', kTextsBeforeTolerances,
   {texts: kTextsBeforeTolerances, methods: null}],
  ['no method and a key the table does not have',
   {...kTexts, methods: ['simpson']}, {texts: kTexts, methods: ['simpson']}],
  ['more than the texts', {...kTexts, methods: [], extra: 1}, {texts: kTexts, methods: []}],
];

for (const [name, kept, read] of kReadable) {
  test(`read from ${name}`, () => {
    const storage = MemoryStorage({[kKey]: JSON.stringify(kept)});
    assert.deepEqual(KeptOwn(() => storage), read);
  });
}

const kUnreadable = [
  ['nothing kept', undefined],
  ['not JSON', '{f:'],
  ['null', 'null'],
  ['an array', '["y"]'],
  ['a text missing', JSON.stringify({...kTexts, m: undefined})],
  ['a number for a text', JSON.stringify({...kTexts, n: 50})],
  ['自分の表 not a text', JSON.stringify({...kTexts, tableau: null})],
  ['a tolerance not a text', JSON.stringify({...kTexts, rtol: 1e-6})],
  ['the methods not a list', JSON.stringify({...kTexts, methods: 'heun'})],
  ['a method not a text', JSON.stringify({...kTexts, methods: ['heun', 3]})],
];

for (const [name, kept] of kUnreadable) {
  test(`nothing is read from ${name}`, () => {
    const storage = MemoryStorage(kept === undefined ? {} : {[kKey]: kept});
    assert.equal(KeptOwn(() => storage), null);
  });
}

const kRefusing = [
  ['storage that cannot be reached', Refuse],
  ['storage that refuses every call',
   () => ({getItem: Refuse, setItem: Refuse, removeItem: Refuse})],
];

for (const [name, storage] of kRefusing) {
  test(`${name} keeps nothing and raises nothing`, () => {
    assert.doesNotThrow(() => KeepOwn(kKept, storage));
    assert.equal(KeptOwn(storage), null);
    assert.doesNotThrow(() => ForgetOwn(storage));
  });
}
