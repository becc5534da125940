// 安定領域: the desktop's window of the stability regions of 「自分の式」's last calculation, over the
// page. Its heading, picture, key and note are the core's (own_bindings.cpp), its fixed texts put
// into the page when the site is built; the picture is shown on whole screen pixels as the graphs
// are. 「自分の式」 opens it and has it follow each new calculation (own_window.js).
import {FitCanvasToScreen, ShowCanvas, StorePicture} from './canvas.js';
import {ById, KeyLine} from './dom.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./odestep.js').OwnWorksheet} OwnWorksheet */

const StabilityWindow = ById('StabilityWindow', HTMLDialogElement);
const StabilityTitle = ById('StabilityTitle', HTMLElement);
const Picture = ById('StabilityPicture', HTMLCanvasElement);
const Key = ById('StabilityKey', HTMLElement);
const CloseButton = ById('StabilityCloseButton', HTMLButtonElement);
const store = document.createElement('canvas');  // the core's bitmap at its own size

/** The window's menu entry, as the desktop's: its title and "…". */
export function StabilityEntryText() { return `${StabilityTitle.textContent}…`; }

/** @param {import('./odestep.js').Stability} view */
function ShowStability(view) {
  ById('StabilityHeading', HTMLElement).textContent = view.heading;
  StorePicture(store, view.picture);
  Key.replaceChildren(...view.key.map((line) => KeyLine(line, 'stability-swatch')));
  ById('StabilityNote', HTMLElement).textContent = view.note;
  FitPicture();
}

// On whole screen pixels at any zoom; the window may have moved.
function FitPicture() {
  if (!StabilityWindow.open) return;
  FitCanvasToScreen(Picture, store.width, store.height);
  ShowCanvas(Picture, store);
}

/**
 * Opens the window over the sheet's last calculation; nothing without one.
 * @param {OwnWorksheet} sheet
 */
export function OpenStability(sheet) {
  const view = sheet.Stability(false);
  if (!view) return;
  if (!StabilityWindow.open) StabilityWindow.show();
  ShowStability(view);
  CloseButton.focus();
}

/**
 * An open window follows the sheet's new calculation.
 * @param {OwnWorksheet} sheet
 */
export function StabilityFollows(sheet) {
  if (!StabilityWindow.open) return;
  const view = sheet.Stability(true);
  if (view) ShowStability(view);
}

/** A new session: nothing of the last one's is shown. */
export function ResetStability() {
  if (StabilityWindow.open) StabilityWindow.close();
}

export function WireStabilityWindow() {
  CloseButton.addEventListener('click', () => StabilityWindow.close());
  StabilityTitle.addEventListener('pointerdown', DragWindow);
  StabilityTitle.addEventListener('pointerup', () => requestAnimationFrame(FitPicture));
  CloseOnEscape(StabilityWindow, () => StabilityWindow.close());
  window.addEventListener('resize', FitPicture);
}
