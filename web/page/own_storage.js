// 「自分の式」's typed texts kept between visits in the browser's local storage, saved when a
// calculation starts; 入力を消去 forgets them. Storage may refuse (a private window, a full quota)
// or hold anything: then nothing is kept, and what cannot be read counts as nothing kept. Node's
// test runner checks it (tests/web/own_storage_test.mjs) on storage of its own.
import {kOwnTextKeys} from './share_link.js';

/** @typedef {import('./odestep.js').OwnTexts} OwnTexts */

const kStorageKey = 'odestep.own';

// The page's storage; reaching it may itself be refused.
const kLocalStorage = () => localStorage;

/**
 * @param {OwnTexts} texts
 * @param {() => Storage} storage
 */
export function KeepTexts(texts, storage = kLocalStorage) {
  try {
    storage().setItem(kStorageKey, JSON.stringify(
        Object.fromEntries(kOwnTextKeys.map((key) => [key, texts[key]]))));
  } catch {
    // The texts are simply not kept.
  }
}

/**
 * The texts kept, or null.
 * @param {() => Storage} storage
 * @returns {OwnTexts | null}
 */
export function KeptTexts(storage = kLocalStorage) {
  try {
    /** @type {unknown} */
    const kept = JSON.parse(storage().getItem(kStorageKey) ?? 'null');
    if (AreTexts(kept)) return kept;
  } catch {
    // Unreadable: as if nothing were kept.
  }
  return null;
}

/**
 * @param {unknown} value
 * @returns {value is OwnTexts}
 */
function AreTexts(value) {
  if (typeof value !== 'object' || value === null) return false;
  const texts = /** @type {Record<string, unknown>} */ (value);
  return kOwnTextKeys.every((key) => typeof texts[key] === 'string');
}

/** @param {() => Storage} storage */
export function ForgetTexts(storage = kLocalStorage) {
  try {
    storage().removeItem(kStorageKey);
  } catch {
    // Nothing was kept.
  }
}
