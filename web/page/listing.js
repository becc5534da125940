// The memo: the help text, then each listing, appended a batch of rows per frame. A browser
// paints between tasks only, so the longest listing (1001 rows) goes in eight batches of 126
// rows, a short one in one frame.
import {ById} from './dom.js';
import {WhileRunning} from './handlers.js';

const kListingFrames = 8;
const kListingRowsPerFrame = 40;

export const Memo = ById('Memo', HTMLElement);

/**
 * A listing growing: its rows, how many are shown, how many a frame appends, what the handler
 * does after them, and the frame that appends the next batch.
 * @typedef {{lines: string[], shown: number, batch: number, then: () => void, frame: number}}
 *     Listing
 */

/** @type {Listing | null} */
let listing = null;

/**
 * The memo's text, a block of lines at a time.
 * @param {string[]} lines
 */
export function SetMemoText(lines) {
  Memo.replaceChildren();
  AppendMemoBlock(lines);
}

/** @param {string[]} lines */
function AppendMemoBlock(lines) {
  const block = document.createElement('div');
  block.textContent = lines.join('\n');
  Memo.append(block);
}

export function MemoText() { return Memo.innerText; }

/** Whether a listing is still growing. */
export function ListingGrows() { return listing !== null; }

/**
 * @param {string[]} lines
 * @param {() => void} then
 */
export function StartListing(lines, then) {
  performance.mark('odestep-listing-start');
  Memo.classList.add('listing');
  Memo.replaceChildren();
  const batch = Math.max(kListingRowsPerFrame, Math.ceil(lines.length / kListingFrames));
  listing = {lines, shown: 0, batch, then, frame: 0};
  AppendRows(listing, batch);
}

/**
 * The memo's view follows the end of the listing, as it started at the end of the emptied memo
 * and nothing else can move it meanwhile. The view moves at the start of each frame, when the
 * last frame has laid the memo out already.
 * @param {Listing} pending
 * @param {number} count
 */
function AppendRows(pending, count) {
  Memo.scrollTop = Memo.scrollHeight;
  const end = Math.min(pending.lines.length, pending.shown + count);
  AppendMemoBlock(pending.lines.slice(pending.shown, end));
  pending.shown = end;
  if (end < pending.lines.length) {
    pending.frame = requestAnimationFrame(() => AppendRows(pending, pending.batch));
    return;
  }
  Memo.scrollTop = Memo.scrollHeight;
  listing = null;
  performance.mark('odestep-listing-done');
  WhileRunning(pending.then);
}

/**
 * Whatever comes next (another action, typing in the memo) waits for the listing's end, as it
 * would behind a handler that has not returned.
 */
export function FinishListing() {
  if (!listing) return;
  cancelAnimationFrame(listing.frame);
  AppendRows(listing, listing.lines.length);
}

export function CancelListing() {
  if (!listing) return;
  cancelAnimationFrame(listing.frame);
  listing = null;
}

/**
 * Ctrl+Home and Ctrl+End show the memo's very start and end, as in a text box; the caret alone
 * would stop short of its margin.
 * @param {KeyboardEvent} event
 */
function MemoEndKey(event) {
  if (!event.ctrlKey || event.altKey || (event.key !== 'Home' && event.key !== 'End')) return;
  const start = event.key === 'Home';
  requestAnimationFrame(() => { Memo.scrollTop = start ? 0 : Memo.scrollHeight; });
}

export function WireMemo() {
  Memo.addEventListener('keydown', FinishListing);
  Memo.addEventListener('keydown', MemoEndKey);
  Memo.addEventListener('mousedown', FinishListing);
}
