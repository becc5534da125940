// The message boxes: the error box and the plain one, modal over the page as the desktop's.
import {ById, FocusedElement, Within} from './dom.js';
import {LeavingTo, SessionOpen} from './handlers.js';
import {CloseOnEscape} from './windows.js';

/** @typedef {import('./odestep.js').Box} Box */

const ErrorBox = ById('ErrorBox', HTMLDialogElement);
const PlainBox = ById('PlainBox', HTMLDialogElement);

/** @type {HTMLElement | null} */
let focusAfterBox = null;

/**
 * The focus comes back where it was, or where it was going when an exit handler opened the box;
 * the browser alone would leave it nowhere in that case.
 * @param {Box} box
 */
export function ShowBox(box) {
  focusAfterBox = LeavingTo() ?? FocusedElement();
  const dialog = box.error ? ErrorBox : PlainBox;
  Within(dialog, '.box-text', HTMLElement).textContent = box.text;
  dialog.showModal();
  Within(dialog, 'button', HTMLButtonElement).focus();
}

export function BoxOpen() { return ErrorBox.open || PlainBox.open; }

// OK, Enter on it, or Escape: the box closes and the focus is back before the next key.
/** @param {HTMLDialogElement} box */
function CloseBox(box) {
  box.close();
  BoxClosed();
}

function BoxClosed() {
  const target = focusAfterBox;
  focusAfterBox = null;
  if (SessionOpen() && target && target !== document.body && target.isConnected) target.focus();
}

export function WireBoxes() {
  for (const box of [ErrorBox, PlainBox]) {
    Within(box, 'button', HTMLButtonElement).addEventListener('click', () => CloseBox(box));
    CloseOnEscape(box, () => CloseBox(box));
    box.addEventListener('close', BoxClosed);
  }
}
