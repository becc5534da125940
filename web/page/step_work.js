// "一歩の内訳": the desktop's step-work window over the page, for the last calculation of either
// window; every number in it is the core's.
import {ById, KeyId, Within} from './dom.js';
import {FinishListing} from './listing.js';
import {AddMenuEntry} from './menus.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./face.js').Face} Face */

const StepWorkWindow = ById('StepWorkWindow', HTMLDialogElement);
const StepRowChooser = ById('StepRowChooser', HTMLSelectElement);
const StepRoundTrip = ById('StepRoundTrip', HTMLInputElement);
const StepMethods = ById('StepMethods', HTMLElement);
// The boxes side by side in rows of three, the main window's three in one, so that six columns
// still fit a screen's width.
const kPanesPerRow = 3;
/**
 * A box per method of the calculation shown, made when its methods change, named by the method's
 * key as on the desktop ("EulerBox", "EulerTitle", "EulerPane").
 * @type {{key: string, box: HTMLElement, title: HTMLElement, pane: HTMLElement}[]}
 */
let methodPanes = [];

/**
 * Whose calculation the window shows.
 * @type {Face | null}
 */
let stepFace = null;
// Whether the chooser's rows may no longer be the last calculation's: filling it anew costs
// most of the time it takes to open the window at N = 1000.
let stepRowsStale = true;

/**
 * @param {number} row
 * @param {Face} face
 */
function OpenStepWork(row, face) {
  FinishListing();
  if (face !== stepFace) stepRowsStale = true;
  stepFace = face;
  if (!ShowStepWork(face, row)) return;
  if (!StepWorkWindow.open) StepWorkWindow.show();
  StepRowChooser.focus();
}

/**
 * The last calculation's rows in the chooser, `row` (or the last row) chosen and shown.
 * @param {Face} face
 * @param {number} row
 */
function ShowStepWork(face, row) {
  if (stepRowsStale) {
    const texts = face.sheet().StepRowTexts();
    if (texts.length === 0) return false;
    StepRowChooser.replaceChildren(...texts.map((text) => new Option(text)));
    stepRowsStale = false;
  }
  StepRowChooser.selectedIndex = Math.max(Math.min(row, StepRowChooser.length - 1), 0);
  ShowStepRow();
  return true;
}

function ShowStepRow() {
  const work = stepFace?.sheet().StepWork(StepRowChooser.selectedIndex, StepRoundTrip.checked);
  if (!work) return;
  ById('StepHeading', HTMLElement).textContent = work.heading;
  ById('StepCaption', HTMLElement).textContent = work.caption;
  const keys = work.methods.map(({key}) => key);
  if (keys.join() !== methodPanes.map(({key}) => key).join()) MakeMethodPanes(keys);
  methodPanes.forEach(({title, pane}, method) => {
    title.textContent = work.methods[method].title;
    pane.textContent = work.methods[method].lines.join('\n');
  });
}

/** @param {string[]} keys */
function MakeMethodPanes(keys) {
  methodPanes = keys.map((key) => {
    const name = KeyId(key);
    const box = document.createElement('section');
    box.id = `${name}Box`;
    box.className = 'step-method';
    box.setAttribute('aria-labelledby', `${name}Title`);
    const title = document.createElement('h3');
    title.id = `${name}Title`;
    const pane = document.createElement('pre');
    pane.id = `${name}Pane`;
    box.append(title, pane);
    return {key, box, title, pane};
  });
  /** @type {HTMLElement[]} */
  const rows = [];
  for (let at = 0; at < methodPanes.length; at += kPanesPerRow) {
    const row = document.createElement('div');
    row.className = 'step-methods';
    row.append(...methodPanes.slice(at, at + kPanesPerRow).map(({box}) => box));
    rows.push(row);
  }
  StepMethods.replaceChildren(...rows);
}

/**
 * An open window follows the face's new calculation, at its row as far as the rows go.
 * @param {Face} face
 */
export function StepWorkFollows(face) {
  if (face !== stepFace) return;
  stepRowsStale = true;
  if (StepWorkWindow.open) ShowStepWork(face, StepRowChooser.selectedIndex);
}

/**
 * The face listed its rows anew: the chooser's marks of the listed rows change.
 * @param {Face} face
 */
export function StepRowsListed(face) {
  if (face === stepFace) stepRowsStale = true;
}

/** A new session: nothing of the last one's is shown. */
export function ResetStepWork() {
  stepRowsStale = true;
  if (StepWorkWindow.open) StepWorkWindow.close();
}

// The row is the one under the pointer when the menu opened.
AddMenuEntry('stepAtPoint', {
  text: 'この点の内訳', usable: (results) => results.stepWork,
  act: ({face, stepRow}) => OpenStepWork(stepRow, face),
});
AddMenuEntry('stepAtLine', {
  text: 'この行の内訳', usable: (_, {stepRow}) => stepRow >= 0,
  act: ({face, stepRow}) => OpenStepWork(stepRow, face),
});

export function WireStepWork() {
  ById('StepCloseButton', HTMLButtonElement)
      .addEventListener('click', () => StepWorkWindow.close());
  Within(StepWorkWindow, '.box-title', HTMLElement).addEventListener('pointerdown', DragWindow);
  CloseOnEscape(StepWorkWindow, () => StepWorkWindow.close());
  StepRowChooser.addEventListener('change', ShowStepRow);
  StepRoundTrip.addEventListener('change', ShowStepRow);
}
