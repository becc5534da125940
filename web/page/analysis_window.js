// "誤差と収束": the desktop's second window over the page, for the last calculation of either
// window, drawn by the chart library with the core's ticks and labels (the chart writes no number
// itself); its tables' CSV and its plots saved as the desktop saves them. For 「自分の式」 a tab
// offers 精度と手間 beside it, made on the page when first looked at, as the desktop makes it: it
// runs each method again and again.
import {AnalysisOf, AwaitAnalysis, LastCalculation, PrepareAnalysis, StartAnalyst}
    from './analysis_route.js';
import {Core} from './core.js';
import {ById, Context2d, TextRow, Within} from './dom.js';
import {Download} from './files.js';
import {SessionOpen} from './handlers.js';
import {FinishListing, ListingGrows} from './listing.js';
import {AddMenuEntry} from './menus.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./face.js').Face} Face */
/** @typedef {import('./analysis_route.js').MadeAnalysis} MadeAnalysis */
/** @typedef {import('./odestep.js').Plot} Plot */
/** @typedef {import('./odestep.js').PlotAxis} PlotAxis */
/** @typedef {import('./uPlot.min.js').default} Chart */

// The plots at the desktop's size, their lines as wide as the core draws them; after the
// methods' lines comes the rounding level's, grey and dashed.
const kPlotWidth = 520;
const kPlotHeight = 400;
const kRoundingLevelColour = 'rgb(128, 128, 128)';
const kRoundingLevelDash = [6, 4];
const kPointSize = 7;
const kValueAxisSize = 60;

const AnalysisWindow = ById('AnalysisWindow', HTMLDialogElement);
const CloseButton = ById('CloseButton', HTMLButtonElement);
const OrderTable = ById('OrderTable', HTMLTableElement);
const Views = ById('AnalysisViews', HTMLElement);
const ErrorsTab = ById('ErrorsTab', HTMLButtonElement);
const WorkTab = ById('WorkTab', HTMLButtonElement);

/**
 * What the window shows.
 * @type {MadeAnalysis | null}
 */
let shown = null;
/**
 * Whose calculation it shows.
 * @type {Face | null}
 */
let analysisFace = null;
// The calculation and face whose analysis the closed window already shows.
/** @type {{calculation: number, face: Face | null}} */
let analysisDrawn = {calculation: -1, face: null};

/**
 * 精度と手間 of the analysis shown, once made; null before.
 * @type {import('./odestep.js').WorkPrecisionPart | null}
 */
let work = null;

/**
 * Each plot's chart and its lines' colours, as drawn.
 * @type {Map<string, {chart: Chart, colours: string[]}>}
 */
const charts = new Map();

/** @type {typeof import('./uPlot.min.js').default | null} */
let ChartLibrary = null;
/** @type {Promise<void> | null} */
let chartLibraryLoads = null;

// The chart library is needed only here: it loads once the page is usable.
function LoadChartLibrary() {
  chartLibraryLoads ??= import('./uPlot.min.js').then((library) => {
    ChartLibrary = library.default;
  });
  return chartLibraryLoads;
}

/**
 * The window opens once the chart library is there and the worker has made the analysis.
 * @param {Face} face
 */
export function OpenAnalysis(face) {
  if (!ChartLibrary) {
    LoadChartLibrary().then(() => OpenAnalysis(face));
    return;
  }
  if (AwaitAnalysis(face, () => { if (SessionOpen()) OpenAnalysis(face); })) return;
  FinishListing();
  analysisFace = face;
  if (analysisDrawn.calculation === LastCalculation() && analysisDrawn.face === face) {
    performance.mark('odestep-analysis-computed');
    AnalysisWindow.show();
    performance.mark('odestep-analysis-done');
  } else if (!ShowAnalysis(face)) {
    return;
  }
  if (!AnalysisWindow.open) AnalysisWindow.show();
  ShowWorkIfChosen();
  CloseButton.focus();
}

/**
 * An open window of the face follows its new calculation; a closed one is made ready meanwhile.
 * @param {Face} face
 */
export function AnalysisFollows(face) {
  if (face === analysisFace && AnalysisWindow.open) {
    ShowAnalysis(face);
  } else {
    PrepareAnalysis(face);
  }
}

// A window drawn for the first time in a page takes about as long again as one drawn before:
// the analysis the worker made is drawn into the closed window while the page is idle, and
// opening it only shows it.
/** @param {Face} face */
function DrawAnalysisAhead(face) {
  const calculation = LastCalculation();
  requestIdleCallback(() => {
    if (calculation !== LastCalculation() || AnalysisWindow.open || !ChartLibrary ||
        ListingGrows()) {
      return;
    }
    analysisFace = face;
    if (ShowAnalysis(face)) analysisDrawn = {calculation, face};
  });
}

/** @param {Face} face */
function ShowAnalysis(face) {
  performance.mark('odestep-analysis-start');
  shown = AnalysisOf(face);
  performance.mark('odestep-analysis-computed');
  if (!shown) return false;
  const {analysis} = shown;
  ById('Heading', HTMLElement).textContent = analysis.heading;
  ById('RuleNotes', HTMLElement).textContent = analysis.ruleNotes;
  ShowPart('ErrorPlot', 'ErrorNote', analysis.errors, ['SaveErrorTable', 'SaveErrorPlot']);
  ShowPart('ConvergencePlot', 'ConvergenceNote', analysis.convergence,
           ['SaveConvergenceTable', 'SaveConvergencePlot']);
  FillTable(OrderTable, analysis.convergence.header, analysis.convergence.rows);
  work = null;
  // The main window's analysis shows its one view as it always has, without tabs.
  Views.hidden = !analysis.workPrecision;
  if (!analysis.workPrecision) ChooseView(false);
  else if (AnalysisWindow.open) ShowWorkIfChosen();
  performance.mark('odestep-analysis-done');
  return true;
}

/**
 * One of the two views, shown by its tab.
 * @param {boolean} workView
 */
function ChooseView(workView) {
  ErrorsTab.ariaSelected = String(!workView);
  WorkTab.ariaSelected = String(workView);
  ById('ErrorsView', HTMLElement).hidden = workView;
  ById('WorkView', HTMLElement).hidden = !workView;
  if (workView) ShowWork();
}

// Drawn ahead into the closed window, 精度と手間 waits until the window opens on it.
function ShowWorkIfChosen() {
  if (!Views.hidden && WorkTab.ariaSelected === 'true') ShowWork();
}

// Makes and shows 精度と手間 of the analysis shown, unless it is shown already.
function ShowWork() {
  if (!shown || work) return;
  work = Core().WorkPrecisionOfCopy(shown.copy);
  if (!work) return;
  ShowPart('WorkPlot', 'WorkNote', work, ['SaveWorkTable', 'SaveWorkPlot']);
  FillTable(ById('WorkTable', HTMLTableElement), work.plot ? work.header : [],
            work.plot ? work.rows : []);
}

/**
 * @param {string} plotId
 * @param {string} noteId
 * @param {import('./odestep.js').AnalysisPart} part
 * @param {string[]} buttons
 */
function ShowPart(plotId, noteId, part, buttons) {
  charts.get(plotId)?.chart.destroy();
  charts.delete(plotId);
  const container = ById(plotId, HTMLElement);
  container.replaceChildren();
  for (const id of buttons) ById(id, HTMLButtonElement).disabled = !part.plot;
  if (!part.plot) {
    const title = document.createElement('div');
    title.className = 'u-title';
    title.textContent = part.title;
    container.append(title);
    ById(noteId, HTMLElement).textContent = part.reason;
    return;
  }
  charts.set(plotId, DrawPlot(container, part.plot));
  ById(noteId, HTMLElement).textContent = part.plot.note;
}

/**
 * The core's ticks and labels on an axis.
 * @param {PlotAxis} axis
 * @returns {import('uplot').Axis}
 */
function Axis(axis) {
  return {
    label: axis.title,
    font: '12px "odestep PGothic"',
    labelFont: '13px "odestep PGothic"',
    splits: () => axis.ticks.map((tick) => tick.value),
    values: () => axis.ticks.map((tick) => tick.label),
    incrs: [Infinity],
  };
}

/**
 * @param {HTMLElement} container
 * @param {Plot} plot
 */
function DrawPlot(container, plot) {
  if (!ChartLibrary) throw new Error('The chart library is not loaded yet');
  const methodColours = new Map(Core().Methods().map(({key, colour}) => [key, colour]));
  const colours = plot.lines.map(({method}) => method && methodColours.get(method) ||
                                               kRoundingLevelColour);
  /** @type {import('uplot').Series[]} */
  const series = [{}, ...plot.lines.map((line, at) => ({
    label: line.label,
    stroke: colours[at],
    width: line.width,
    spanGaps: true,
    ...(line.method ?
        {points: {show: plot.points, size: kPointSize, fill: colours[at]}} :
        {dash: kRoundingLevelDash, points: {show: false, size: kPointSize}}),
  }))];
  const chart = new ChartLibrary({
    title: plot.title,
    width: kPlotWidth,
    height: kPlotHeight,
    scales: {
      x: {time: false, range: () => [plot.xAxis.low, plot.xAxis.high]},
      y: {range: () => [plot.yAxis.low, plot.yAxis.high]},
    },
    axes: [Axis(plot.xAxis), {...Axis(plot.yAxis), size: kValueAxisSize}],
    series,
    legend: {live: false},
    cursor: {show: false, drag: {x: false, y: false}},
  }, [plot.x, ...plot.lines.map((line) => line.y)], container);
  return {chart, colours};
}

/**
 * A table of the core's texts; without rows, no header either.
 * @param {HTMLTableElement} table
 * @param {string[]} header
 * @param {string[][]} rows
 */
function FillTable(table, header, rows) {
  Within(table, 'thead', HTMLTableSectionElement)
      .replaceChildren(rows.length ? TextRow(header, 'th') : '');
  Within(table, 'tbody', HTMLTableSectionElement)
      .replaceChildren(...rows.map((row) => TextRow(row, 'td')));
}

/**
 * The plot as the desktop saves it: title, axes and legend in one picture.
 * @param {string} plotId
 * @param {string} name
 */
function SavePlot(plotId, name) {
  const drawn = charts.get(plotId);
  if (!drawn) return;
  const {chart, colours} = drawn;
  const root = chart.root;
  const ratio = window.devicePixelRatio || 1;
  const box = root.getBoundingClientRect();
  const picture = document.createElement('canvas');
  picture.width = Math.round(box.width * ratio);
  picture.height = Math.round(box.height * ratio);
  const context = Context2d(picture);
  context.scale(ratio, ratio);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, box.width, box.height);
  context.fillStyle = '#000';
  context.textBaseline = 'middle';
  context.textAlign = 'center';
  const title = Within(root, '.u-title', HTMLElement);
  const titleBox = title.getBoundingClientRect();
  context.font = getComputedStyle(title).font;
  context.fillText(title.textContent ?? '', box.width / 2,
                   titleBox.top - box.top + titleBox.height / 2);
  const canvasBox = chart.ctx.canvas.getBoundingClientRect();
  context.drawImage(chart.ctx.canvas, canvasBox.left - box.left, canvasBox.top - box.top,
                    canvasBox.width, canvasBox.height);
  context.textAlign = 'left';
  for (const [at, entry] of [...root.querySelectorAll('.u-legend .u-series')].entries()) {
    if (at === 0) continue;  // the x series has no line
    const marker = Within(entry, '.u-marker', HTMLElement).getBoundingClientRect();
    const label = Within(entry, '.u-label', HTMLElement);
    const labelBox = label.getBoundingClientRect();
    context.fillStyle = colours[at - 1];
    context.fillRect(marker.left - box.left, marker.top - box.top + marker.height / 2 - 1,
                     marker.width, 3);
    context.fillStyle = '#000';
    context.font = getComputedStyle(label).font;
    context.fillText(label.textContent ?? '', labelBox.left - box.left,
                     labelBox.top - box.top + labelBox.height / 2);
  }
  picture.toBlob((blob) => { if (blob) Download([blob], name, 'image/png'); }, 'image/png');
}

/**
 * @param {'errors' | 'convergence'} part
 * @param {string} name
 */
function SaveAnalysisCsv(part, name) {
  if (!shown?.analysis[part].plot) return;
  const csv = Core().AnalysisCsvOfCopy(shown.copy, part === 'convergence');
  if (csv) Download([csv], name, 'text/csv');
}

/** A new session: nothing of the last one's is shown. */
export function ResetAnalysisWindow() {
  if (AnalysisWindow.open) AnalysisWindow.close();
}

/** Once the page is usable: the chart library, and the worker whose analyses are drawn ahead. */
export function StartAnalysisAhead() {
  LoadChartLibrary();
  StartAnalyst(DrawAnalysisAhead);
}

// Ctrl+E opens it too (page.js).
AddMenuEntry('analysis', {
  text: '誤差と収束…', shortcut: 'Ctrl+E', usable: (results) => results.analysis,
  act: ({face}) => OpenAnalysis(face),
});

export function WireAnalysisWindow() {
  CloseButton.addEventListener('click', () => AnalysisWindow.close());
  Within(AnalysisWindow, '.box-title', HTMLElement).addEventListener('pointerdown', DragWindow);
  CloseOnEscape(AnalysisWindow, () => AnalysisWindow.close());
  ById('SaveErrorTable', HTMLButtonElement)
      .addEventListener('click', () => SaveAnalysisCsv('errors', '誤差.csv'));
  ById('SaveConvergenceTable', HTMLButtonElement)
      .addEventListener('click', () => SaveAnalysisCsv('convergence', '収束.csv'));
  ById('SaveErrorPlot', HTMLButtonElement)
      .addEventListener('click', () => SavePlot('ErrorPlot', '誤差.png'));
  ById('SaveConvergencePlot', HTMLButtonElement)
      .addEventListener('click', () => SavePlot('ConvergencePlot', '収束.png'));
  ErrorsTab.addEventListener('click', () => ChooseView(false));
  WorkTab.addEventListener('click', () => ChooseView(true));
  ById('SaveWorkTable', HTMLButtonElement).addEventListener('click', () => {
    if (work?.plot) Download([work.csv], '精度と手間.csv', 'text/csv');
  });
  ById('SaveWorkPlot', HTMLButtonElement)
      .addEventListener('click', () => SavePlot('WorkPlot', '精度と手間.png'));
}
