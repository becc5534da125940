// 「自分の式」's typed texts, 自分の表, the tolerances and the methods chosen, kept between visits
// in the browser's local storage, saved when a calculation starts; 入力を消去 forgets them.
// Storage may refuse (a private window, a full quota) or hold anything: then nothing is kept, and
// what cannot be read counts as nothing kept. Node's test runner checks it
// (tests/web/own_storage_test.mjs) on storage of its own.
import {kOwnTextKeys} from './share_link.js';

/** @typedef {import('./odestep.js').OwnTexts} OwnTexts */

/**
 * The texts kept: the tolerances may be missing, kept by a page before their boxes were; the
 * window leaves those at their start texts.
 * @typedef {Omit<OwnTexts, LaterKey> & Partial<Pick<OwnTexts, LaterKey>>} KeptTexts
 */
/** @typedef {'rtol' | 'atol'} LaterKey */

/**
 * What is kept: the texts, and the methods' keys (null where none were kept). The keys are only
 * strings here: the window takes those of its switches, and the sheet refuses a choice of none or
 * too many.
 * @typedef {object} OwnKept
 * @property {KeptTexts} texts
 * @property {string[] | null} methods
 */

const kStorageKey = 'odestep.own';
// Kept by a page before 自分の表 and the methods were: read as none typed, none chosen.
const kTableauKey = 'tableau';
const kMethodsKey = 'methods';
/** @type {readonly string[]} */
const kLaterKeys = ['rtol', 'atol'];

// The page's storage; reaching it may itself be refused.
const kLocalStorage = () => localStorage;

/**
 * @param {{texts: KeptTexts, methods: string[]}} kept
 * @param {() => Storage} storage
 */
export function KeepOwn({texts, methods}, storage = kLocalStorage) {
  try {
    storage().setItem(kStorageKey, JSON.stringify({
      ...Object.fromEntries(kOwnTextKeys.map((key) => [key, texts[key]])), [kMethodsKey]: methods,
    }));
  } catch {
    // Nothing is kept.
  }
}

/**
 * What was kept, or null.
 * @param {() => Storage} storage
 * @returns {OwnKept | null}
 */
export function KeptOwn(storage = kLocalStorage) {
  try {
    /** @type {unknown} */
    const kept = JSON.parse(storage().getItem(kStorageKey) ?? 'null');
    if (typeof kept !== 'object' || kept === null) return null;
    const record = {[kTableauKey]: '', ...kept};
    const texts = Object.fromEntries(
        kOwnTextKeys.filter((key) => !kLaterKeys.includes(key) || Reflect.has(record, key))
            .map((key) => [key, Reflect.get(record, key)]));
    const methods = Reflect.get(record, kMethodsKey) ?? null;
    if (AreTexts(texts) && (methods === null || AreKeys(methods))) return {texts, methods};
  } catch {
    // Unreadable: as if nothing were kept.
  }
  return null;
}

/**
 * @param {object} value
 * @returns {value is KeptTexts}
 */
function AreTexts(value) {
  return kOwnTextKeys.every((key) => typeof Reflect.get(value, key) === 'string' ||
                                     (kLaterKeys.includes(key) && !Reflect.has(value, key)));
}

/**
 * @param {unknown} value
 * @returns {value is string[]}
 */
function AreKeys(value) {
  return Array.isArray(value) && value.every((key) => typeof key === 'string');
}

/** @param {() => Storage} storage */
export function ForgetOwn(storage = kLocalStorage) {
  try {
    storage().removeItem(kStorageKey);
  } catch {
    // Nothing was kept.
  }
}
