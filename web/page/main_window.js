// The main window: the desktop window's controls in HTML, each event handed to the worksheet
// compiled to WebAssembly (worksheet_bindings.cpp), and what it returns shown. No number of the
// calculation is read, computed or written here: every text goes to the core as typed and comes
// back as it is to be shown. Also the desktop's focus rules for its controls, and the start and
// the end of a session.
import {ResetAnalysisWindow} from './analysis_window.js';
import {ForgetAnalyses} from './analysis_route.js';
import {BoxOpen, ShowBox} from './boxes.js';
import {CanvasPixelAt, FitCanvasToScreen, ShowCanvas, StorePicture} from './canvas.js';
import {BoxText, Core, EnsureDecimalSeparator} from './core.js';
import {ById, Context2d} from './dom.js';
import {ChooseEquation, CloseEquationList, ComboBoxEquation, EquationIndex, PressedArrow,
        ResetEquationList, WireEquationList} from './equation_list.js';
import {Calculated} from './calculated.js';
import {BoxLeft, LogHandler, RunHandler, SessionOpen, SetSessionOpen} from './handlers.js';
import {CancelListing, FinishListing, Memo, SetMemoText, StartListing} from './listing.js';
import {CloseMenu, kImageMenu, kMemoMenu, ShowContextMenu} from './menus.js';
import {CloseOwn, ResetOwn} from './own_window.js';
import {ResetStepWork, StepRowsListed} from './step_work.js';

/** @typedef {import('./odestep.js').Report} Report */
/** @typedef {import('./share_link.js').Share} Share */

/** @param {string[]} ids */
const Inputs = (ids) => ids.map((id) => ById(id, HTMLInputElement));
/** @param {string[]} ids */
const Buttons = (ids) => ids.map((id) => ById(id, HTMLButtonElement));

const Form1 = ById('Form1', HTMLElement);
const LabelCurve = ById('LabelCurve', HTMLElement);
const [EditXA, EditYA, EditXB, EditYB, EditN, EditM] =
    Inputs(['EditXA', 'EditYA', 'EditXB', 'EditYB', 'EditN', 'EditM']);
const [ButtonClose, ButtonGo, ButtonWrite, ButtonGraph, ButtonStartAgain] =
    Buttons(['ButtonClose', 'ButtonGo', 'ButtonWrite', 'ButtonGraph', 'ButtonStartAgain']);
const Image = ById('Image', HTMLCanvasElement);
const Methods = Inputs(['RadioGroupHouEuler', 'RadioGroupHouHeun', 'RadioGroupHouRunge',
                        'RadioGroupHouTrue']);
const SessionEnded = ById('SessionEnded', HTMLElement);

// The designed image area, as the page lays it out; the canvas is later sized to the screen.
const kImageWidth = Image.width;
const kImageHeight = Image.height;

/**
 * This session's worksheet.
 * @type {import('./odestep.js').Worksheet | null}
 */
let sheet = null;

function Sheet() {
  if (!sheet) throw new Error('The page has no session yet');
  return sheet;
}

/** @type {import('./face.js').Face} */
const mainFace = {sheet: Sheet, memo: Memo, pixelAt: (x, y) => ImagePixelAt(x, y)};

/** This window as a face of the menus, the analysis and the step work. */
export function MainFace() { return mainFace; }

// ---- the handlers: read the controls, let the worksheet act, show what changed ----

/**
 * @param {string} name
 * @param {() => Report} action
 * @param {boolean} readsNumbers  whether the decimal separator must be known first
 */
function RunMainHandler(name, action, readsNumbers = true) {
  if (readsNumbers) EnsureDecimalSeparator();
  FinishListing();
  RunHandler(name, () => Show(action()));
}

function MethodIndex() { return Methods.findIndex((item) => item.checked); }

// Only the step count's integer is read and written here: the decimal separator can wait.
function FormCreate() {
  RunMainHandler('FormCreate', () => Sheet().FormCreate(BoxText(EditN)), false);
}
function ComboBoxEquationChange() {
  RunMainHandler('ComboBoxEquationChange', () => Sheet().ComboBoxEquationChange(
      EquationIndex(), BoxText(EditXA), BoxText(EditYA)));
}
function EditXAExit() {
  RunMainHandler('EditXAExit', () => Sheet().EditXAExit(BoxText(EditXA), BoxText(EditYA)));
}
function EditNExit() { RunMainHandler('EditNExit', () => Sheet().EditNExit(BoxText(EditN))); }
function ButtonGoClick() {
  RunMainHandler('ButtonGoClick', () => Sheet().ButtonGoClick(
      BoxText(EditXA), BoxText(EditYA), BoxText(EditXB), BoxText(EditM)));
  Calculated(mainFace);
}
function ButtonWriteClick() {
  RunMainHandler('ButtonWriteClick', () => Sheet().ButtonWriteClick(BoxText(EditM)));
  StepRowsListed(mainFace);
}
function ButtonGraphClick() {
  RunMainHandler('ButtonGraphClick', () => Sheet().ButtonGraphClick());
}
function RadioGroupHouClick() {
  RunMainHandler('RadioGroupHouClick', () => Sheet().RadioGroupHouClick(MethodIndex()));
}

// A page cannot close itself; the session ends, and a notice offers a new one.
function ButtonCloseClick() {
  LogHandler('ButtonCloseClick');
  CancelListing();
  CloseEquationList();
  SetSessionOpen(false);
  CloseOwn();
  Form1.hidden = true;
  SessionEnded.hidden = false;
  ButtonStartAgain.focus();
}

/**
 * Writes back what the action changed, in the worksheet's order, then shows its box.
 * @param {Report} report
 */
function Show(report) {
  if (report.editN !== undefined) EditN.value = report.editN;
  if (report.editYB !== undefined) EditYB.value = report.editYB;
  if (report.caption !== undefined) LabelCurve.textContent = report.caption;
  if (report.picture) PaintPicture();
  const rest = () => {
    if (report.buttons) {
      ButtonGo.disabled = !report.buttons.go;
      ButtonWrite.disabled = !report.buttons.write;
      ButtonGraph.disabled = !report.buttons.graph;
    }
    if (report.box) ShowBox(report.box);
  };
  if (report.listing) {
    StartListing(report.listing, rest);
  } else {
    rest();
  }
}

// ---- the picture ----

// The core's bitmap, kept at its own size; the canvas shows it on whole device pixels.
const pictureStore = document.createElement('canvas');
pictureStore.width = kImageWidth;
pictureStore.height = kImageHeight;

function PaintPicture() {
  const picture = Sheet().Picture();
  if (!picture) return;
  StorePicture(pictureStore, picture);
  ShowPicture();
}

function ClearPicture() {
  Context2d(pictureStore).clearRect(0, 0, kImageWidth, kImageHeight);
  ShowPicture();
}

function ShowPicture() { ShowCanvas(Image, pictureStore); }

// Fitted again whenever the screen's resolution changes (a zoom, another screen).
function FitImageToScreen() {
  FitCanvasToScreen(Image, kImageWidth, kImageHeight);
  ShowPicture();
  matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`)
      .addEventListener('change', FitImageToScreen, {once: true});
}

/**
 * The bitmap's pixel under a point of the page (client coordinates), or null outside.
 * @param {number} clientX
 * @param {number} clientY
 */
export function ImagePixelAt(clientX, clientY) {
  return CanvasPixelAt(Image, kImageWidth, kImageHeight, clientX, clientY);
}

// ---- focus: exit handlers, clicks, keys ----

/** @type {Map<HTMLInputElement, () => void>} */
const kExitHandlers = new Map([
  [EditXA, EditXAExit], [EditYA, EditXAExit], [EditXB, EditXAExit], [EditN, EditNExit],
]);

/** @param {FocusEvent} event */
function MainBoxLeft(event) {
  const handler = event.target instanceof HTMLInputElement && kExitHandlers.get(event.target);
  if (handler) BoxLeft(event, handler);
}

/**
 * What a press of the mouse focuses, as on the desktop: a control that can hold the focus takes
 * it at once, so that the box it leaves runs its exit handler before the control's own action;
 * anything else (panels, the caption, the graph, the page around) leaves the focus where it is.
 * @param {MouseEvent} event
 */
function Pressed(event) {
  const target = event.target;
  if (!(target instanceof Element)) return;
  if (target.closest('#ContextMenu, #AnalysisWindow, #StepWorkWindow')) return;
  CloseMenu();
  if (BoxOpen() || !SessionOpen()) return;
  // They place the caret themselves.
  if (target.closest('input[type="text"], textarea, #Memo, #OwnListing, #OwnTableauReport')) return;
  event.preventDefault();
  if (event.button !== 0) return;
  if (PressedArrow(target)) return;
  const control = target.closest('button, input') ?? target.closest('label')?.control;
  if (control instanceof HTMLElement && !control.matches(':disabled')) control.focus();
}

/**
 * Tab and Shift+Tab go round the page's controls, not out to the browser.
 * @param {KeyboardEvent} event
 */
function TabKey(event) {
  if (event.key !== 'Tab' || event.altKey || event.ctrlKey || event.metaKey) return;
  if (!event.shiftKey && event.target === Memo) {
    event.preventDefault();
    ComboBoxEquation.focus();
  } else if (event.shiftKey && event.target === ComboBoxEquation) {
    event.preventDefault();
    Memo.focus();
  }
}

/**
 * Alt+X presses the close button wherever the focus is, without moving it.
 * @param {KeyboardEvent} event
 */
function AccessKey(event) {
  if (!SessionOpen() || BoxOpen() || !event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.code !== 'KeyX' && event.key !== 'x' && event.key !== 'X') return;
  event.preventDefault();
  ButtonCloseClick();
}

// ---- the share link ----

/**
 * The window's part of the link: the equation chosen, the boxes and the methods drawn.
 * @returns {Omit<Share, 'own'>}
 */
export function MainShareState() {
  return {equation: EquationIndex(),
          boxes: {xa: BoxText(EditXA), ya: BoxText(EditYA), xb: BoxText(EditXB),
                  n: BoxText(EditN), m: BoxText(EditM)},
          drawn: Sheet().DrawnMethods()};
}

/**
 * The same actions as a person's: type into each box and leave it, choose the equation, type
 * the row interval, calculate, and draw the methods in their order.
 * @param {Share} share
 * @returns {(() => void)[]}
 */
export function MainReplaySteps({equation, boxes, drawn}) {
  /** @type {(() => void)[]} */
  const steps = [];
  /**
   * @param {HTMLInputElement} box
   * @param {string | undefined} text
   * @param {() => void} exitHandler
   */
  const type = (box, text, exitHandler) => {
    if (text === undefined) return;
    steps.push(() => {
      box.value = text;
      exitHandler();
    });
  };
  type(EditN, boxes.n, EditNExit);
  type(EditXA, boxes.xa, EditXAExit);
  type(EditYA, boxes.ya, EditXAExit);
  type(EditXB, boxes.xb, EditXAExit);
  if (equation >= 0) steps.push(() => ChooseEquation(equation));
  type(EditM, boxes.m, () => {});
  if (equation >= 0) steps.push(ButtonGoClick);
  drawn.forEach((method, at) => {
    steps.push(() => {
      if (!Methods[method].checked) {
        Methods[method].checked = true;
        RadioGroupHouClick();
      }
      if (at === 0) ButtonGraphClick();
    });
  });
  return steps;
}

// ---- the start and the end of a session ----

/**
 * The panels' captions are drawn a character at a time in cells of the width the window's panels
 * give them: the advance rounded up, and one pixel more in bold.
 */
function LayOutCaptions() {
  const measure = Context2d(document.createElement('canvas'));
  for (const caption of document.querySelectorAll('.caption')) {
    const style = getComputedStyle(caption);
    const bold = style.fontWeight === '700' || style.fontWeight === 'bold';
    measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const text = caption.textContent ?? '';
    caption.textContent = '';
    for (const character of text) {
      const cell = document.createElement('span');
      cell.textContent = character;
      cell.style.width = `${Math.ceil(measure.measureText(character).width) + (bold ? 1 : 0)}px`;
      caption.append(cell);
    }
  }
}

/** Every control as the window first shows it; nothing of an earlier session stays. */
export function StartSession() {
  sheet?.delete();
  sheet = new (Core().Worksheet)();
  ForgetAnalyses();
  const start = Core().StartTexts();
  ResetEquationList(start.prompt);
  LabelCurve.textContent = start.caption;
  EditXA.value = start.xa;
  EditYA.value = start.ya;
  EditXB.value = start.xb;
  EditYB.value = start.yb;
  EditN.value = start.n;
  EditM.value = start.m;
  Methods[0].checked = true;
  Memo.classList.remove('listing');
  SetMemoText(Core().HelpLines());
  ClearPicture();
  ResetAnalysisWindow();
  ResetStepWork();
  CloseMenu();
  ResetOwn();
  for (const button of [ButtonGo, ButtonWrite, ButtonGraph]) button.disabled = false;
  SessionEnded.hidden = true;
  Form1.hidden = false;
  SetSessionOpen(true);
  FormCreate();
  ComboBoxEquation.focus();
  ComboBoxEquation.setSelectionRange(0, 0);
}

/** The window shown at its designed places, once the core and the fonts are there. */
export function ShowMainWindow() {
  Form1.hidden = false;
  LayOutCaptions();
  FitImageToScreen();
}

export function WireMainWindow() {
  document.addEventListener('mousedown', Pressed, true);
  document.addEventListener('keydown', AccessKey, true);
  Memo.addEventListener('contextmenu', (event) => ShowContextMenu(event, kMemoMenu, mainFace));
  Image.addEventListener('contextmenu', (event) => ShowContextMenu(event, kImageMenu, mainFace));
  window.addEventListener('resize', FitImageToScreen);
  document.addEventListener('keydown', TabKey);
  for (const box of kExitHandlers.keys()) box.addEventListener('blur', MainBoxLeft);
  WireEquationList(ComboBoxEquationChange);
  ButtonClose.addEventListener('click', ButtonCloseClick);
  ButtonGo.addEventListener('click', ButtonGoClick);
  ButtonWrite.addEventListener('click', ButtonWriteClick);
  ButtonGraph.addEventListener('click', ButtonGraphClick);
  for (const item of Methods) {
    item.addEventListener('change', () => { if (item.checked) RadioGroupHouClick(); });
  }
  ButtonStartAgain.addEventListener('click', StartSession);
}
