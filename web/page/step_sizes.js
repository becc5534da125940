// 刻み幅: the desktop's window beside 「自分の式」 over the embedded pairs of its calculation on
// show: h against x (the core's pixels, on whole screen pixels as the graph's), a line of counts
// per pair in its colour, and the accepted steps of the pair chosen as a table, which saves as
// CSV; the picture saves as PNG. The runs are kept by the core as shown (own_bindings.cpp), and an
// open window follows each action of 「自分の式」 that changes them.
import {FitCanvasToScreen, ShowCanvas, StorePicture} from './canvas.js';
import {ById, KeyLine, TextRow, Within} from './dom.js';
import {Download} from './files.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./odestep.js').OwnWorksheet} OwnWorksheet */
/** @typedef {import('./odestep.js').StepSizes} StepSizes */

const StepSizeWindow = ById('StepSizeWindow', HTMLDialogElement);
const Picture = ById('StepSizePicture', HTMLCanvasElement);
const Counts = ById('StepSizeCounts', HTMLElement);
const PairChooser = ById('StepSizePair', HTMLSelectElement);
const TableBox = ById('StepSizeTableBox', HTMLElement);
const Table = ById('StepSizeTable', HTMLTableElement);
const SaveCsv = ById('StepSizeSaveCsv', HTMLButtonElement);
const SaveImage = ById('StepSizeSaveImage', HTMLButtonElement);
const CloseButton = ById('StepSizeCloseButton', HTMLButtonElement);
const store = document.createElement('canvas');  // the core's bitmap at its own size

// The table's rows come this many at a time, the next as its end scrolls into sight.
const kRowsAtOnce = 200;
const kRowsAheadPixels = 200;

/** @type {OwnWorksheet | null} */
let shownSheet = null;
/** @type {StepSizes | null} */
let shown = null;
// The rows of the chosen pair in the table so far.
let rowsShown = 0;

export const kStepSizesEntry = '刻み幅…';

/**
 * Opens the window over the sheet's runs, shown afresh.
 * @param {OwnWorksheet} sheet
 */
export function OpenStepSizes(sheet) {
  const sizes = sheet.StepSizes(false);
  if (!sizes) return;
  shownSheet = sheet;
  // Open first: the table takes as many rows as its box shows.
  if (!StepSizeWindow.open) StepSizeWindow.show();
  Show(sizes);
  FitPicture();
  CloseButton.focus();
}

/**
 * After an action of 「自分の式」: an open window shows runs that changed, as the desktop's does.
 * @param {OwnWorksheet} sheet
 */
export function StepSizesFollow(sheet) {
  if (!StepSizeWindow.open || sheet !== shownSheet) return;
  const sizes = sheet.StepSizes(true);
  if (sizes) Show(sizes);
}

/** A new session of 「自分の式」: nothing of the last one's is shown. */
export function ResetStepSizes() {
  if (StepSizeWindow.open) StepSizeWindow.close();
  shownSheet = null;
  shown = null;
}

/**
 * The same pair stays chosen where it is still among the runs.
 * @param {StepSizes} sizes
 */
function Show(sizes) {
  const chosen = PairChooser.value;
  shown = sizes;
  ById('StepSizeHeading', HTMLElement).textContent = sizes.heading;
  ById('StepSizeLegend', HTMLElement).textContent = sizes.legend;
  StorePicture(store, sizes.picture);
  ShowCanvas(Picture, store);
  Counts.replaceChildren(...sizes.counts.map((line) => KeyLine(line)));
  PairChooser.replaceChildren(...sizes.pairs.map(({name}) => new Option(name)));
  PairChooser.selectedIndex = Math.max(0, sizes.pairs.findIndex(({name}) => name === chosen));
  ShowSteps();
}

// The chosen pair's titles and its first rows.
function ShowSteps() {
  const sheet = shownSheet;
  const pair = PairChooser.selectedIndex;
  SaveCsv.disabled = !sheet || pair < 0;
  Within(Table, 'thead', HTMLTableSectionElement)
      .replaceChildren(TextRow(sheet && pair >= 0 ? sheet.StepSizeTitles(pair) : [], 'th'));
  Within(Table, 'tbody', HTMLTableSectionElement).replaceChildren();
  rowsShown = 0;
  TableBox.scrollTop = 0;
  MoreRows();
}

// The next rows of the chosen pair, while the table's end is in sight.
function MoreRows() {
  const sheet = shownSheet;
  const pair = PairChooser.selectedIndex;
  const steps = shown?.pairs[pair]?.steps ?? 0;
  if (!sheet || rowsShown >= steps ||
      TableBox.scrollTop + TableBox.clientHeight + kRowsAheadPixels < TableBox.scrollHeight) {
    return;
  }
  Within(Table, 'tbody', HTMLTableSectionElement)
      .append(...sheet.StepSizeRows(pair, rowsShown, kRowsAtOnce).map((row) => TextRow(row, 'td')));
  rowsShown = Math.min(steps, rowsShown + kRowsAtOnce);
  requestAnimationFrame(MoreRows);
}

// On whole screen pixels at any zoom, as 「自分の式」's graph; the window may have moved.
function FitPicture() {
  if (!StepSizeWindow.open || !shown) return;
  FitCanvasToScreen(Picture, shown.picture.width, shown.picture.height);
  ShowCanvas(Picture, store);
}

function SaveCsvClick() {
  const pair = PairChooser.selectedIndex;
  const key = shown?.pairs[pair]?.key;
  const csv = key && shownSheet?.StepSizeCsv(pair);
  if (csv) Download([csv], `刻み幅_${key}.csv`, 'text/csv');
}

function SaveImageClick() {
  const png = shownSheet?.StepSizePng();
  if (png) Download([png], '刻み幅.png', 'image/png');
}

export function WireStepSizes() {
  CloseButton.addEventListener('click', () => StepSizeWindow.close());
  const title = ById('StepSizeTitle', HTMLElement);
  title.addEventListener('pointerdown', DragWindow);
  title.addEventListener('pointerup', () => requestAnimationFrame(FitPicture));
  CloseOnEscape(StepSizeWindow, () => StepSizeWindow.close());
  PairChooser.addEventListener('change', ShowSteps);
  TableBox.addEventListener('scroll', MoreRows);
  SaveCsv.addEventListener('click', SaveCsvClick);
  SaveImage.addEventListener('click', SaveImageClick);
  window.addEventListener('resize', FitPicture);
}
