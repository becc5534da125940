// The share link's fragment: what the user typed and chose, as texts, so that opening the link
// replays the same actions (share.js). The main window's equation (its number in the list), its
// four boxes, the row interval and the methods drawn, in the order drawn; while 「自分の式」 is
// open, its typed texts, 自分の表 and the pairs' tolerances, the methods chosen by their keys in
// the method table with `true` for the last column, and the direction field, under keys of their
// own.
//     e=2&xa=-3&ya=4&xb=5&n=40&m=5&g=runge%2Cheun
//     …&of=x%20%2B%20y&oe=&oxa=0&oya=1&oxb=1&on=10&om=3&ot=0%20%7C%0A%7C%201
//      &oc=euler%2Crk38%2Cown%2Ctrue&od=0
// A fragment from anywhere is read with care: every text is bounded and free of markup, quotes,
// control and format characters (but for 自分の表's line breaks, and the prime of "y'' = F" in the
// typed equation), and any key, name or value it does not know refuses it whole, with a one-line
// reason. A system's equations, closed forms and start values are one part per component,
// separated by ";", each part bounded as one equation's or one box's text. Pure, so that Node's test runner checks
// it (tests/web/share_link_test.mjs); the method table's keys come from the caller.

/** @typedef {'xa' | 'ya' | 'xb' | 'n' | 'm'} BoxKey */
/**
 * @typedef {'f' | 'exact' | 'xa' | 'ya' | 'xb' | 'n' | 'm' | 'tableau' | 'rtol' | 'atol'}
 *     OwnTextKey
 */

/**
 * 「自分の式」's part: its texts, the methods chosen, and whether the last column and the field
 * are drawn (null: as at the window's start).
 * @typedef {object} OwnShare
 * @property {Partial<Record<OwnTextKey, string>>} texts
 * @property {string[] | null} methods  the methods' keys
 * @property {boolean | null} truth
 * @property {boolean | null} field
 */

/**
 * @typedef {object} Share
 * @property {number} equation  the item of the equation list, -1 for none
 * @property {Partial<Record<BoxKey, string>>} boxes
 * @property {number[]} drawn  the methods drawn, in order (0 Euler … 3 the closed form)
 * @property {OwnShare | null} own
 */

const kEquationKeys = ['1', '2', '3', '4'];
/** @type {readonly BoxKey[]} */
const kBoxKeys = ['xa', 'ya', 'xb', 'n', 'm'];
const kMethodKeys = ['euler', 'heun', 'runge', 'true'];
/** @type {readonly OwnTextKey[]} */
export const kOwnTextKeys = ['f', 'exact', 'xa', 'ya', 'xb', 'n', 'm', 'tableau', 'rtol', 'atol'];
/** @type {Readonly<Record<OwnTextKey, string>>} */
const kOwnTextLinkKeys = {f: 'of', exact: 'oe', xa: 'oxa', ya: 'oya', xb: 'oxb', n: 'on', m: 'om',
                          tableau: 'ot', rtol: 'ort', atol: 'oat'};
// The last column's name among the methods' keys, as the command line's --methods has it.
const kTruthKey = 'true';
const kDrawingsKey = 'g';
const kColumnsKey = 'oc';
const kLinkKeys = ['e', ...kBoxKeys, kDrawingsKey, ...Object.values(kOwnTextLinkKeys), kColumnsKey,
                   'od'];
// The typed equations and 自分の表 may be as long as the parser reads an expression; the drawings
// are as many as kMostDrawings, the columns each of the table's once; every other text is as long
// as a box's. The typed equations and the start values hold a part per component.
const kEquationLinkKeys = [kOwnTextLinkKeys.f, kOwnTextLinkKeys.exact, kOwnTextLinkKeys.tableau];
const kComponentLinkKeys = [kOwnTextLinkKeys.f, kOwnTextLinkKeys.exact, kOwnTextLinkKeys.ya];
const kNameListKeys = [kDrawingsKey, kColumnsKey];

const kMostShareLength = 2000;
const kMostBoxText = 40;
const kMostDrawings = 32;
// Markup, quotes, control and format characters, surrogates, private use, U+FFFD.
const kHostileCharacter = /[<>"'`&\\\p{Cc}\p{Cf}\p{Cs}\p{Co}\p{Cn}\uFFFD]/u;
// What separates a system's parts, as the parser reads it.
const kPartSeparator = /[;；]/;

/**
 * The fragment of a share: each text present, in the order above.
 * @param {Share} share
 */
export function ShareFragment(share) {
  /** @type {string[]} */
  const parts = [];
  /**
   * @param {string} key
   * @param {string | undefined} text
   */
  const add = (key, text) => {
    if (text !== undefined) parts.push(`${key}=${encodeURIComponent(text)}`);
  };
  if (share.equation >= 0) add('e', kEquationKeys[share.equation]);
  for (const key of kBoxKeys) add(key, share.boxes[key]);
  if (share.drawn.length) {
    add(kDrawingsKey, share.drawn.map((method) => kMethodKeys[method]).join(','));
  }
  const own = share.own;
  if (own) {
    for (const key of kOwnTextKeys) add(kOwnTextLinkKeys[key], own.texts[key]);
    if (own.methods !== null || own.truth !== null) {
      add(kColumnsKey, [...own.methods ?? [], ...own.truth ? [kTruthKey] : []].join(','));
    }
    if (own.field !== null) add('od', own.field ? '1' : '0');
  }
  return parts.join('&');
}

/**
 * The share a fragment holds, or the one-line reason why it cannot be used.
 * @param {string} fragment  without its '#'
 * @param {{equation: number, components: number}} limits  the most characters of a typed
 *     equation (of each component's), and the most components of a system
 * @param {readonly string[]} methodKeys  the method table's keys
 * @returns {{share: Share} | {reason: string}}
 */
export function ReadShare(fragment, limits, methodKeys) {
  if (fragment.length > kMostShareLength) return {reason: '長すぎます'};
  /** @type {Map<string, string>} */
  const texts = new Map();
  for (const part of fragment.split('&')) {
    const equals = part.indexOf('=');
    const key = equals < 0 ? part : part.slice(0, equals);
    if (!kLinkKeys.includes(key) || texts.has(key) || equals < 0) return {reason: '知らない形です'};
    let text;
    try {
      text = decodeURIComponent(part.slice(equals + 1));
    } catch {
      return {reason: '文字の符号化が壊れています'};
    }
    // 自分の表 alone has lines; the typed equation alone primes (y'' = F).
    const allowed = {[kOwnTextLinkKeys.tableau]: '\n', [kOwnTextLinkKeys.f]: "'"}[key];
    if (kHostileCharacter.test(allowed ? text.replaceAll(allowed, '') : text)) {
      return {reason: '使えない文字があります'};
    }
    const parts = kComponentLinkKeys.includes(key) ? text.split(kPartSeparator) : [text];
    const most = kEquationLinkKeys.includes(key) ? limits.equation : kMostBoxText;
    if (!kNameListKeys.includes(key) &&
        (parts.length > limits.components || parts.some((part) => part.length > most))) {
      return {reason: '長すぎる値があります'};
    }
    texts.set(key, text);
  }
  const equation = texts.get('e');
  if (equation !== undefined && !kEquationKeys.includes(equation)) {
    return {reason: '方程式の番号が違います'};
  }
  const drawn = texts.get(kDrawingsKey)?.split(',') ?? [];
  if (drawn.length > kMostDrawings || !drawn.every((name) => kMethodKeys.includes(name))) {
    return {reason: '解法の名前が違います'};
  }
  const own = ReadOwnShare(texts, methodKeys);
  if (typeof own === 'string') return {reason: own};
  /** @type {Partial<Record<BoxKey, string>>} */
  const boxes = {};
  for (const key of kBoxKeys) {
    const text = texts.get(key);
    if (text !== undefined) boxes[key] = text;
  }
  return {share: {equation: equation === undefined ? -1 : kEquationKeys.indexOf(equation), boxes,
                  drawn: drawn.map((name) => kMethodKeys.indexOf(name)), own}};
}

/**
 * 「自分の式」's part of the texts read, null without one, or why it cannot be used.
 * @param {Map<string, string>} texts
 * @param {readonly string[]} methodKeys
 * @returns {OwnShare | null | string}
 */
function ReadOwnShare(texts, methodKeys) {
  const present = (/** @type {string} */ key) => texts.has(key);
  const f = texts.get(kOwnTextLinkKeys.f);
  if (f === undefined) {
    const stray = [...Object.values(kOwnTextLinkKeys), kColumnsKey, 'od'].some(present);
    return stray ? '自分の式がありません' : null;
  }
  const columns = texts.get(kColumnsKey);
  const named = columns ? columns.split(',') : [];
  if (!named.every((name) => name === kTruthKey || methodKeys.includes(name)) ||
      new Set(named).size !== named.length) {
    return '列の名前が違います';
  }
  const field = texts.get('od');
  if (field !== undefined && field !== '0' && field !== '1') return '方向場の指定が違います';
  /** @type {Partial<Record<OwnTextKey, string>>} */
  const ownTexts = {};
  for (const key of kOwnTextKeys) {
    const text = texts.get(kOwnTextLinkKeys[key]);
    if (text !== undefined) ownTexts[key] = text;
  }
  return {texts: ownTexts,
          methods: columns === undefined ? null : named.filter((name) => name !== kTruthKey),
          truth: columns === undefined ? null : named.includes(kTruthKey),
          field: field === undefined ? null : field === '1'};
}
