// The context menus of the listings and the pictures, and the menu under 教科書の例: the
// desktop's entries and texts, each usable only when there is something for it. The entries
// about a window's results are here; the analysis, the step work, the share link and 「自分の式」
// add theirs (AddMenuEntry).
import {BoxOpen} from './boxes.js';
import {ById, FocusedElement} from './dom.js';
import {Download, WriteClipboard} from './files.js';
import {SessionOpen} from './handlers.js';
import {FinishListing} from './listing.js';

/** @typedef {import('./face.js').Face} Face */
/** @typedef {import('./odestep.js').Results} Results */

/**
 * Whose menu it is, and the step work's row of the point or line it opened at (-1: none).
 * @typedef {{face: Face, stepRow: number}} MenuContext
 */

/**
 * @typedef {object} MenuEntry
 * @property {string} text
 * @property {string} [shortcut]
 * @property {(results: Results, context: MenuContext) => boolean} usable
 * @property {(context: MenuContext) => void} act
 */

// The keyboard's menu key opens the menu this far inside the control's corner.
const kKeyMenuInset = 8;

const ContextMenu = ById('ContextMenu', HTMLElement);

/** @type {Map<string, MenuEntry>} */
const entries = new Map();

/**
 * @param {string} name  the element's id is Menu-name
 * @param {MenuEntry} entry
 */
export function AddMenuEntry(name, entry) { entries.set(name, entry); }

// null: a separator.
export const kMemoMenu = ['copy', 'selectAll', null, 'saveListing', 'saveCsv', 'print', null,
                          'stepAtLine', 'analysis', 'exercises', null, 'own', 'copyLink'];
export const kImageMenu = ['saveImage', 'copyImage', 'print', null, 'stepAtPoint', 'analysis',
                           'exercises', null, 'own', 'copyLink'];

/** @type {HTMLElement | null} */
let menuReturnFocus = null;

function MenuOpen() { return !ContextMenu.hidden; }

/**
 * @param {(string | null)[]} names
 * @param {number} clientX
 * @param {number} clientY
 * @param {MenuContext} opened
 */
function OpenMenu(names, clientX, clientY, opened) {
  FinishListing();
  const results = opened.face.sheet().Results();
  ContextMenu.replaceChildren();
  for (const name of names) {
    if (!name) {
      const line = document.createElement('div');
      line.className = 'menu-separator';
      line.setAttribute('role', 'separator');
      ContextMenu.append(line);
      continue;
    }
    const entry = entries.get(name);
    if (!entry) throw new Error(`No menu entry is called ${name}`);
    const item = document.createElement('button');
    item.type = 'button';
    item.id = `Menu-${name}`;
    item.setAttribute('role', 'menuitem');
    item.disabled = !entry.usable(results, opened);
    item.append(entry.text);
    if (entry.shortcut) {
      const key = document.createElement('span');
      key.className = 'menu-shortcut';
      key.textContent = entry.shortcut;
      item.append(key);
    }
    item.addEventListener('click', () => {
      CloseMenu();
      entry.act(opened);
    });
    ContextMenu.append(item);
  }
  ContextMenu.hidden = false;
  // Inside the viewport, where the pointer is.
  const width = ContextMenu.offsetWidth;
  const height = ContextMenu.offsetHeight;
  ContextMenu.style.left = `${Math.max(0, Math.min(clientX, innerWidth - width))}px`;
  ContextMenu.style.top = `${Math.max(0, Math.min(clientY, innerHeight - height))}px`;
  MenuItems()[0]?.focus();
}

export function CloseMenu() {
  if (!MenuOpen()) return;
  const focusHere = ContextMenu.contains(document.activeElement);
  ContextMenu.hidden = true;
  if (focusHere && menuReturnFocus?.isConnected) menuReturnFocus.focus();
}

function MenuItems() {
  return [...ContextMenu.querySelectorAll('button:not(:disabled)')]
      .filter((item) => item instanceof HTMLButtonElement);
}

/** @param {KeyboardEvent} event */
function MenuKey(event) {
  const items = MenuItems();
  const at = items.findIndex((item) => item === document.activeElement);
  let next = null;
  if (event.key === 'ArrowDown') next = items[(at + 1) % items.length];
  else if (event.key === 'ArrowUp') next = items[(at - 1 + items.length) % items.length];
  else if (event.key === 'Home') next = items[0];
  else if (event.key === 'End') next = items[items.length - 1];
  else if (event.key === 'Escape' || event.key === 'Tab') CloseMenu();
  else return;
  event.preventDefault();
  next?.focus();
}

/**
 * A menu under a button (教科書の例): no step row.
 * @param {(string | null)[]} names
 * @param {number} clientX
 * @param {number} clientY
 * @param {Face} face
 */
export function OpenMenuAt(names, clientX, clientY, face) {
  menuReturnFocus = FocusedElement();
  OpenMenu(names, clientX, clientY, {face, stepRow: -1});
}

/**
 * The face's menu of its memo or its picture, where the pointer is or, from the keyboard's menu
 * key, at the control's corner.
 * @param {MouseEvent} event
 * @param {(string | null)[]} names
 * @param {Face} face
 */
export function ShowContextMenu(event, names, face) {
  if (!SessionOpen() || BoxOpen()) return;
  event.preventDefault();
  menuReturnFocus = FocusedElement();
  if (!(event.currentTarget instanceof HTMLElement)) return;
  const rect = event.currentTarget.getBoundingClientRect();
  const keyboard = event.button !== 2 || (event.clientX === 0 && event.clientY === 0);
  const x = keyboard ? rect.left + kKeyMenuInset : event.clientX;
  const y = keyboard ? rect.top + kKeyMenuInset : event.clientY;
  FinishListing();
  const stepRow = event.currentTarget === face.memo ?
      face.sheet().StepRowOfLine(MemoLineAt(face.memo, x, y, keyboard)) :
      face.sheet().StepRowAtPixel(face.pixelAt(x, y)?.x ?? 0);
  OpenMenu(names, x, y, {face, stepRow});
}

/**
 * The memo's line (counted as its text's lines) at a point, or at the caret for the menu key;
 * -1 off the text.
 * @param {HTMLElement} memo
 * @param {number} clientX
 * @param {number} clientY
 * @param {boolean} atCaret
 */
function MemoLineAt(memo, clientX, clientY, atCaret) {
  const selection = document.getSelection();
  const caret = atCaret && selection?.focusNode && memo.contains(selection.focusNode) ?
      {offsetNode: selection.focusNode, offset: selection.focusOffset} :
      CaretAt(clientX, clientY);
  if (!caret || !memo.contains(caret.offsetNode) || caret.offsetNode === memo) return -1;
  /** @type {Node} */
  let block = caret.offsetNode;
  while (block.parentNode && block.parentNode !== memo) block = block.parentNode;
  const before = document.createRange();
  before.setStart(block, 0);
  before.setEnd(caret.offsetNode, caret.offset);
  let line = LineBreaks(before.toString());
  for (let earlier = block.previousSibling; earlier; earlier = earlier.previousSibling) {
    line += LineBreaks(earlier.textContent ?? '') + 1;
  }
  return line;
}

/**
 * Browsers without the standard call have the older one.
 * @param {number} clientX
 * @param {number} clientY
 * @returns {{offsetNode: Node, offset: number} | null}
 */
function CaretAt(clientX, clientY) {
  if (document.caretPositionFromPoint) return document.caretPositionFromPoint(clientX, clientY);
  const range = document.caretRangeFromPoint?.(clientX, clientY);
  return range ? {offsetNode: range.startContainer, offset: range.startOffset} : null;
}

/** @param {string} text */
function LineBreaks(text) { return text.split('\n').length - 1; }

/** @param {MenuContext} opened */
function MemoSelection({face}) {
  const selection = document.getSelection();
  if (!selection || selection.isCollapsed || !face.memo.contains(selection.anchorNode)) {
    return '';
  }
  return selection.toString();
}

// The entries about a window's results.
AddMenuEntry('copy', {
  text: 'コピー', shortcut: 'Ctrl+C', usable: (_, opened) => MemoSelection(opened) !== '',
  act: (opened) => {
    const text = MemoSelection(opened);
    WriteClipboard(() => navigator.clipboard.writeText(text));
  },
});
AddMenuEntry('selectAll', {
  text: 'すべて選択', shortcut: 'Ctrl+A', usable: () => true,
  act: ({face}) => {
    face.memo.focus();
    document.getSelection()?.selectAllChildren(face.memo);
  },
});
// What the memo shows, a line break ending every line, as the command line prints it.
AddMenuEntry('saveListing', {
  text: '一覧を保存…', usable: (results) => results.listing,
  act: ({face}) => {
    if (face.sheet().Results().listing) {
      Download([face.memo.innerText, '\n'], '一覧.txt', 'text/plain');
    }
  },
});
AddMenuEntry('saveCsv', {
  text: 'CSV で保存…', usable: (results) => results.table,
  act: ({face}) => {
    const csv = face.sheet().TableCsv();
    if (csv) Download([csv], '表.csv', 'text/csv');
  },
});
AddMenuEntry('saveImage', {
  text: '画像を保存…', usable: (results) => results.picture,
  act: ({face}) => {
    const png = face.sheet().PicturePng();
    if (png) Download([png], 'グラフ.png', 'image/png');
  },
});
AddMenuEntry('copyImage', {
  text: '画像をコピー', usable: (results) => results.picture,
  act: ({face}) => {
    const png = face.sheet().PicturePng();
    if (!png) return;
    const blob = new Blob([png], {type: 'image/png'});
    WriteClipboard(() => navigator.clipboard.write([new ClipboardItem({'image/png': blob})]));
  },
});

export function WireMenus() {
  ContextMenu.addEventListener('keydown', MenuKey);
  ContextMenu.addEventListener('contextmenu', (event) => event.preventDefault());
  ContextMenu.addEventListener('focusout', (event) => {
    if (!(event.relatedTarget instanceof Node && ContextMenu.contains(event.relatedTarget))) {
      CloseMenu();
    }
  });
  window.addEventListener('blur', CloseMenu);
  window.addEventListener('resize', CloseMenu);
}
