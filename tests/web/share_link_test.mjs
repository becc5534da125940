// The share link's fragment (web/page/share_link.js) under Node's test runner: what is written
// reads back as the same session, and every fragment it cannot use is refused with its reason.
// The method table's keys are the core's, given by the page.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {ReadShare, ShareFragment} from '../../web/page/share_link.js';

const kEquationLimit = 500;
const kComponents = 4;
const kMethodKeys = ['euler', 'heun', 'runge', 'midpoint', 'ralston', 'kutta3', 'rk38', 'own'];
const kBoxes = {xa: '-3', ya: '4', xb: '5', n: '40', m: '5'};
const kOwnTexts = {f: 'x + y', exact: '', xa: '0', ya: '1', xb: '1', n: '10', m: '3', tableau: '',
                   rtol: '1e-4', atol: '1e-7'};
const kHeunTableau = '0 |\n1 | 1\n| 1/2 1/2';

// As the page reads a fragment, with the core's limits and keys.
const Read = (fragment, limit = kEquationLimit) =>
  ReadShare(fragment, {equation: limit, components: kComponents}, kMethodKeys);

const kShares = [
  {name: 'nothing chosen yet', share: {equation: -1, boxes: kBoxes, drawn: [], own: null}},
  {name: 'drawn in turn', share: {equation: 1, boxes: kBoxes, drawn: [2, 1, 0, 3, 2], own: null}},
  // Longer than a box's text: the drawings are bounded by their count.
  {name: 'drawn many times',
   share: {equation: 1, boxes: kBoxes, drawn: Array.from({length: 32}, (_, at) => at % 4),
           own: null}},
  {name: 'texts that need escaping',
   share: {equation: 3, boxes: {xa: '1,5', ya: '１e3', xb: '$10', n: '  7', m: ''}, drawn: [],
           own: null}},
  {name: 'the typed equation, some columns',
   share: {equation: 0, boxes: kBoxes, drawn: [0],
           own: {texts: kOwnTexts, methods: ['euler', 'runge'], truth: true, field: false}}},
  {name: 'the typed equation, no column',
   share: {equation: -1, boxes: kBoxes, drawn: [],
           own: {texts: {...kOwnTexts, f: 'sin(x)*y^2 - 1/2', exact: 'exp(x - x0)*y0'},
                 methods: [], truth: false, field: true}}},
  {name: '自分の表 with its lines, and methods past the classic three',
   share: {equation: -1, boxes: {}, drawn: [],
           own: {texts: {...kOwnTexts, tableau: kHeunTableau},
                 methods: ['midpoint', 'rk38', 'own'], truth: false, field: null}}},
  // Each of the table's keys once, longer than a box's text: the sheet, not the link, refuses
  // more methods than it takes.
  {name: 'every method of the table',
   share: {equation: -1, boxes: {}, drawn: [],
           own: {texts: {f: 'y'}, methods: kMethodKeys, truth: true, field: null}}},
  {name: 'a system, a closed form and a start value per component',
   share: {equation: -1, boxes: {}, drawn: [],
           own: {texts: {...kOwnTexts, f: 'y2; -y1', exact: 'cos(x); -sin(x)', ya: '1; 0'},
                 methods: ['euler', 'runge'], truth: true, field: true}}},
  // The prime is the typed equation's only quote.
  {name: 'a second-order equation, its start value and slope',
   share: {equation: -1, boxes: {}, drawn: [],
           own: {texts: {...kOwnTexts, f: "y'' = -y", ya: '1；0'}, methods: null, truth: null,
                 field: null}}},
];

for (const {name, share} of kShares) {
  test(`a written share reads back: ${name}`, () => {
    assert.deepEqual(Read(ShareFragment(share)), {share});
  });
}

test('a fragment as the page writes it', () => {
  assert.equal(ShareFragment({equation: 1, boxes: kBoxes, drawn: [2, 1], own: null}),
               'e=2&xa=-3&ya=4&xb=5&n=40&m=5&g=runge%2Cheun');
  assert.equal(ShareFragment({equation: -1, boxes: {}, drawn: [],
                              own: {texts: {f: 'x + y'}, methods: ['euler'], truth: true,
                                    field: false}}),
               'of=x%20%2B%20y&oc=euler%2Ctrue&od=0');
  assert.equal(ShareFragment({equation: -1, boxes: {}, drawn: [],
                              own: {texts: {f: 'y', tableau: '0 |\n| 1'}, methods: ['own'],
                                    truth: false, field: null}}),
               'of=y&ot=0%20%7C%0A%7C%201&oc=own');
});

test('what a fragment leaves out is left as it is', () => {
  assert.deepEqual(Read('n=7&of=y'),
                   {share: {equation: -1, boxes: {n: '7'}, drawn: [],
                            own: {texts: {f: 'y'}, methods: null, truth: null, field: null}}});
});

const kRefusals = [
  ['too long', `e=1&of=${'x'.repeat(1994)}`, '長すぎます'],
  ['unknown key', 'e=1&zz=1', '知らない形です'],
  ['a key of every object', 'toString=1', '知らない形です'],
  ['the prototype', '__proto__=1', '知らない形です'],
  ['key twice', 'e=1&e=2', '知らない形です'],
  ['no equals sign', 'e', '知らない形です'],
  ['an empty part', 'e=1&', '知らない形です'],
  ['broken encoding', 'e=1&xa=%E3%81', '文字の符号化が壊れています'],
  ['lone surrogate', 'e=1&xa=%ED%A0%80', '文字の符号化が壊れています'],
  ['percent signs', 'xa=%%%', '文字の符号化が壊れています'],
  ['markup', 'e=1&xa=%3Cimg%20src%3Dx%3E', '使えない文字があります'],
  ['a quote', 'of=%22y', '使えない文字があります'],
  ['control character', 'e=1&xa=1%0A2', '使えない文字があります'],
  ['format character', 'e=1&xa=%E2%80%AE1', '使えない文字があります'],
  ['replacement character', 'e=1&ya=%EF%BF%BD', '使えない文字があります'],
  ['a box one character too long', `xa=${'1'.repeat(41)}`, '長すぎる値があります'],
  ['a typed equation one character too long', `of=${'x'.repeat(kEquationLimit + 1)}`,
   '長すぎる値があります'],
  ['a typed box as long as a box', `of=y&oxa=${'1'.repeat(41)}`, '長すぎる値があります'],
  ["a component's equation one character too long",
   `of=y2;${'x'.repeat(kEquationLimit + 1)}`, '長すぎる値があります'],
  ["a component's closed form one character too long",
   `of=y2;-y1&oe=cos(x)；${'x'.repeat(kEquationLimit + 1)}`, '長すぎる値があります'],
  ["a component's start value one character too long", `of=y2;-y1&oya=1;${'1'.repeat(41)}`,
   '長すぎる値があります'],
  ['more equations than a system has', `of=${Array(kComponents + 1).fill('y1').join(';')}`,
   '長すぎる値があります'],
  ['more start values than a system has', `of=y&oya=${Array(kComponents + 1).fill('1').join(';')}`,
   '長すぎる値があります'],
  ['a prime outside the typed equation', "of=y&oe=y0'", '使えない文字があります'],
  ['no such equation', 'e=5', '方程式の番号が違います'],
  ['no equation number', 'e=', '方程式の番号が違います'],
  ['no such method', 'e=1&g=euler,simpson', '解法の名前が違います'],
  ['no method', 'g=', '解法の名前が違います'],
  ['too many drawings', `g=${Array(33).fill('heun').join(',')}`, '解法の名前が違います'],
  ['typed boxes without the equation', 'oxa=1&on=10', '自分の式がありません'],
  ['columns without the equation', 'oc=euler', '自分の式がありません'],
  ['no such column', 'of=y&oc=euler,simpson', '列の名前が違います'],
  ['a column twice', 'of=y&oc=heun,heun', '列の名前が違います'],
  ['a method of the table twice', 'of=y&oc=rk38,own,rk38', '列の名前が違います'],
  ['a key of every object as a method', 'of=y&oc=constructor', '列の名前が違います'],
  ['a method named as the switch shows it', 'of=y&oc=Euler', '列の名前が違います'],
  ['自分の表 without the equation', 'ot=0%20%7C%0A%7C%201', '自分の式がありません'],
  ['自分の表 one character too long', `of=y&ot=${'1'.repeat(kEquationLimit + 1)}`,
   '長すぎる値があります'],
  ['a carriage return in 自分の表', 'of=y&ot=0%20%7C%0D%0A%7C%201', '使えない文字があります'],
  ['markup in 自分の表', 'of=y&ot=%3Cb%3E0%3C%2Fb%3E', '使えない文字があります'],
  ['a line break outside 自分の表', 'of=y%0A', '使えない文字があります'],
  ['direction field neither on nor off', 'of=y&od=yes', '方向場の指定が違います'],
];

for (const [name, fragment, reason] of kRefusals) {
  test(`refused: ${name}`, () => {
    assert.deepEqual(Read(fragment), {reason});
  });
}

// Each limit holds exactly: at it the fragment is used.
const kAtLimits = [
  ['the whole fragment', `e=1&of=${'x'.repeat(1993)}`, 2000],
  ['a box', `xa=${'1'.repeat(40)}`],
  ['a typed equation', `of=${'x'.repeat(kEquationLimit)}`],
  ['each equation of a system', `of=${'x'.repeat(kEquationLimit)};${'x'.repeat(kEquationLimit)}`],
  ['each start value of a system', `of=y&oya=${Array(kComponents).fill('1'.repeat(40)).join(';')}`],
  ['the drawings', `g=${Array(32).fill('heun').join(',')}`],
];

for (const [name, fragment, length] of kAtLimits) {
  test(`used at its limit: ${name}`, () => {
    if (length) assert.equal(fragment.length, length);
    // The whole fragment's row needs an equation as long as it; the others are at the core's.
    assert.ok('share' in Read(fragment, length ? 2000 - 'e=1&of='.length : kEquationLimit));
  });
}

test('自分の表 is as long as a typed equation, its line breaks counted', () => {
  const tableau = '1\n'.repeat(kEquationLimit / 2);
  const read = Read(`of=y&ot=${encodeURIComponent(tableau)}`);
  assert.equal('share' in read && read.share.own?.texts.tableau, tableau);
});
