// 「自分の式」: the student's own f(x, y), a window over the page like the analysis's, with the
// desktop's boxes, buttons and switches: one switch per method of the core's method table, made
// at start, and 自分の表 with its report beside it. Each event goes to the core's session of the
// window (own_bindings.cpp) and what it returns is shown; its texts (put into the page when the
// site is built), examples, listing, report and picture are the core's, and no number is read or
// written here. The boxes, menus, the analysis and the step work are the page's own, given this
// window's results, and so are 安定領域 (Ctrl+L) and 刻み幅 (Ctrl+H), after the analysis in its
// menus, which follow its calculations. The embedded pairs' tolerances are usable while one is
// chosen. A system typed in the same boxes shows the desktop's views of it under the switches: a
// switch per component, the phase plane of two chosen components, where a click starts a
// trajectory, 軌道を消去 and the caption, as the core reports them.
import {BoxOpen, ShowBox} from './boxes.js';
import {CanvasPixelAt, FitCanvasToScreen, ShowCanvas, StorePicture} from './canvas.js';
import {BoxText, Core, EnsureDecimalSeparator} from './core.js';
import {ById, KeyId, Swatch} from './dom.js';
import {Calculated} from './calculated.js';
import {BoxLeft, LogHandler, RunHandler, SessionOpen} from './handlers.js';
import {FinishListing} from './listing.js';
import {AddMenuEntry, kImageMenu, kMemoMenu, OpenMenuAt, ShowContextMenu} from './menus.js';
import {ForgetOwn, KeepOwn, KeptOwn} from './own_storage.js';
import {kOwnTextKeys} from './share_link.js';
import {OpenStability, ResetStability, StabilityEntryText, StabilityFollows}
    from './stability_window.js';
import {kStepSizesEntry, OpenStepSizes, ResetStepSizes, StepSizesFollow} from './step_sizes.js';
import {StepRowsListed} from './step_work.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./odestep.js').OwnTexts} OwnTexts */
/** @typedef {import('./odestep.js').OwnReport} OwnReport */
/** @typedef {import('./share_link.js').OwnShare} OwnShare */

const OwnWindow = ById('OwnWindow', HTMLDialogElement);
const OwnTitle = ById('OwnTitle', HTMLElement);
/** @type {Readonly<Record<keyof OwnTexts, HTMLInputElement | HTMLTextAreaElement>>} */
const Boxes = {f: ById('OwnEditF', HTMLInputElement), exact: ById('OwnEditExact', HTMLInputElement),
               xa: ById('OwnEditXA', HTMLInputElement), ya: ById('OwnEditYA', HTMLInputElement),
               xb: ById('OwnEditXB', HTMLInputElement), n: ById('OwnEditN', HTMLInputElement),
               m: ById('OwnEditM', HTMLInputElement),
               tableau: ById('OwnEditTableau', HTMLTextAreaElement),
               rtol: ById('OwnEditRtol', HTMLInputElement),
               atol: ById('OwnEditAtol', HTMLInputElement)};
const TableauReport = ById('OwnTableauReport', HTMLElement);
const ButtonGo = ById('OwnButtonGo', HTMLButtonElement);
const ButtonWrite = ById('OwnButtonWrite', HTMLButtonElement);
const Columns = ById('OwnColumns', HTMLFieldSetElement);
const TrueSwitch = ById('OwnShowTrue', HTMLInputElement);
const Field = ById('OwnShowField', HTMLInputElement);
/**
 * The methods' switches, in the method table's order, before the last column's.
 * @type {{key: string, box: HTMLInputElement}[]}
 */
let methodSwitches = [];
// The last column's switch is named after the closed form when one was typed, else after the
// reference solution.
const TrueName = ById('OwnTrueName', HTMLElement);
const kTrueName = TrueName.textContent ?? '';
const kReferenceName = TrueName.dataset.reference ?? '';
const SystemControls = ById('OwnSystemControls', HTMLElement);
const PlaneSwitch = ById('OwnShowPlane', HTMLInputElement);
const PlaneFirst = ById('OwnPlaneFirst', HTMLSelectElement);
const PlaneSecond = ById('OwnPlaneSecond', HTMLSelectElement);
const Caption = ById('OwnCaption', HTMLElement);
/** @type {HTMLInputElement[]} one per component a system may have, made at start */
let componentSwitches = [];
const Listing = ById('OwnListing', HTMLElement);
const Image = ById('OwnImage', HTMLCanvasElement);
const store = document.createElement('canvas');  // the core's bitmap at its own size

/** @type {import('./odestep.js').OwnWorksheet | null} */
let sheet = null;
// The picture's designed size, in CSS pixels.
let graphSize = {width: 0, height: 0};
let closing = false;

function Sheet() {
  if (!sheet) throw new Error('「自分の式」 has no session yet');
  return sheet;
}

/** @type {import('./face.js').Face} */
const face = {sheet: Sheet, memo: Listing,
              pixelAt: (x, y) => CanvasPixelAt(Image, graphSize.width, graphSize.height, x, y)};
// As the desktop's: 安定領域 and 刻み幅 after the analysis, and no 「自分の式」.
/** @param {(string | null)[]} menu */
function OwnMenu(menu) {
  return menu.flatMap((name) => name === 'analysis' ? [name, 'stability', 'stepSizes'] :
                                name === 'own' ? [] : [name]);
}
const memoMenu = OwnMenu(kMemoMenu);
const imageMenu = OwnMenu(kImageMenu);

/** @param {keyof OwnTexts} key */
function Text(key) { return BoxText(Boxes[key]); }

/** @returns {OwnTexts} */
function Texts() {
  return {f: Text('f'), exact: Text('exact'), xa: Text('xa'), ya: Text('ya'), xb: Text('xb'),
          n: Text('n'), m: Text('m'), tableau: Text('tableau'), rtol: Text('rtol'),
          atol: Text('atol')};
}

/** The keys of the methods switched on, in the table's order. */
function ChosenKeys() {
  return methodSwitches.filter(({box}) => box.checked).map(({key}) => key);
}

/**
 * Whether the element is in this window.
 * @param {Node | null} element
 */
export function ContainsOwn(element) {
  return OwnWindow.contains(element);
}

/** This window as a face of the menus, the analysis and the step work. */
export function OwnFace() { return face; }

// ---- the handlers ----

/**
 * @param {string} name
 * @param {() => OwnReport} action
 */
function Act(name, action) {
  EnsureDecimalSeparator();
  FinishListing();
  RunHandler(name, () => Show(action()));
  StabilityFollows(Sheet());
  StepSizesFollow(Sheet());
}

/** @param {OwnReport} report */
function Show(report) {
  if (report.editN !== undefined) Boxes.n.value = report.editN;
  if (report.picture) PaintPicture();
  if (report.listing) SetListing(report.listing);
  if (report.reference !== undefined) {
    TrueName.textContent = report.reference ? kReferenceName : kTrueName;
  }
  const chosen = report.chosen;
  if (chosen) for (const {key, box} of methodSwitches) box.checked = chosen.includes(key);
  if (report.pairs !== undefined) Boxes.rtol.disabled = Boxes.atol.disabled = !report.pairs;
  if (report.truth !== undefined) TrueSwitch.checked = report.truth;
  if (report.tableauReport) TableauReport.textContent = report.tableauReport.join('\n');
  if (report.buttons) {
    ButtonGo.disabled = !report.buttons.go;
    ButtonWrite.disabled = !report.buttons.write;
  }
  if (report.system !== undefined) ShowSystem(report.system);
  if (report.box) ShowBox(report.box);
}

/**
 * The system's controls as the core reports its views, hidden while one equation is on show; a
 * component the system lacks has no switch.
 * @param {import('./odestep.js').SystemReport | null} system
 */
function ShowSystem(system) {
  SystemControls.hidden = !system;
  if (!system) return;
  componentSwitches.forEach((box, component) => {
    box.checked = system.shown[component] ?? false;
    const label = box.closest('label');
    if (label) label.hidden = component >= system.size;
  });
  PlaneSwitch.checked = system.plane;
  PlaneFirst.selectedIndex = system.first;
  PlaneSecond.selectedIndex = system.second;
  Caption.textContent = system.caption;
}

/**
 * A point's box: its text is read as a number.
 * @param {'xa' | 'ya' | 'xb'} key
 */
function PointExit(key) {
  return () => Act('OwnEditPointExit', () => Sheet().EditPointExit(Text(key)));
}

/** @type {Map<HTMLElement, () => void>} */
const kExitHandlers = new Map([
  [Boxes.f, () => Act('OwnEditFExit', () => Sheet().EditFExit(Text('f')))],
  [Boxes.exact, () => Act('OwnEditExactExit', () => Sheet().EditExactExit(Text('exact')))],
  [Boxes.n, () => Act('OwnEditNExit', () => Sheet().EditNExit(Text('n')))],
  [Boxes.xa, PointExit('xa')], [Boxes.ya, PointExit('ya')], [Boxes.xb, PointExit('xb')],
  [Boxes.rtol, () => Act('OwnEditRtolExit', () => Sheet().EditRtolExit(Text('rtol')))],
  [Boxes.atol, () => Act('OwnEditAtolExit', () => Sheet().EditAtolExit(Text('atol')))],
]);

function ButtonGoClick() {
  const texts = Texts();
  KeepOwn({texts, methods: ChosenKeys()});
  Act('OwnButtonGoClick', () => Sheet().ButtonGoClick(texts.f, texts.exact, texts.xa, texts.ya,
                                                      texts.xb, texts.n, texts.m, texts.tableau,
                                                      texts.rtol, texts.atol));
  Calculated(face);
}

/**
 * A method's switch: 自分の表 is read as its box holds it now.
 * @param {string} key
 * @param {HTMLInputElement} box
 */
function ChooseMethod(key, box) {
  Act('OwnChooseMethod', () => Sheet().ChooseMethod(key, box.checked, Text('tableau')));
}

/**
 * A click in the picture: a trajectory from there while the phase plane is on show.
 * @param {MouseEvent} event
 */
function ClickPlane(event) {
  if (SystemControls.hidden || !PlaneSwitch.checked) return;
  const pixel = face.pixelAt(event.clientX, event.clientY);
  if (pixel) Act('OwnClickPlane', () => Sheet().ClickPlane(pixel.x, pixel.y));
}

function ChoosePlane() {
  Act('OwnChoosePlane', () => Sheet().ChoosePlane(PlaneFirst.selectedIndex,
                                                  PlaneSecond.selectedIndex));
}

function ButtonWriteClick() {
  Act('OwnButtonWriteClick', () => Sheet().ButtonWriteClick(Text('m')));
  StepRowsListed(face);
}

// As on the page: a box leaves when the user moves the focus to another control, not when the
// window closes.
/** @param {FocusEvent} event */
function OwnBoxLeft(event) {
  const handler = event.target instanceof HTMLInputElement && kExitHandlers.get(event.target);
  if (!closing && handler) BoxLeft(event, handler);
}

// ---- the listing and the picture ----

/**
 * One block of lines, as the page's memo holds its listing, so that its menu finds the lines.
 * @param {string[]} lines
 */
function SetListing(lines) {
  const block = document.createElement('div');
  block.textContent = lines.join('\n');
  Listing.replaceChildren(block);
  Listing.scrollTop = 0;
}

function PaintPicture() {
  const picture = Sheet().Picture();
  if (!picture) return;
  StorePicture(store, picture);
  ShowCanvas(Image, store);
}

// On whole screen pixels at any zoom, as the page's graph; the window may have moved.
function FitImage() {
  if (!OwnWindow.open) return;
  FitCanvasToScreen(Image, graphSize.width, graphSize.height);
  ShowCanvas(Image, store);
}

// ---- the boxes' texts ----

/** @param {OwnTexts} texts */
function FillBoxes(texts) {
  for (const key of kOwnTextKeys) Boxes[key].value = texts[key];
}

function ClearInput() {
  LogHandler('OwnClearClick');
  FillBoxes(Core().OwnStartTexts());
  ForgetOwn();
}

// ---- 教科書の例 ----

/**
 * The menu entries of `examples`, in the core's order, named `prefix` and their place.
 * @param {string} prefix
 * @param {() => import('./odestep.js').OwnExample[]} examples
 */
function ExampleEntries(prefix, examples) {
  return examples().map((example, at) => {
    const name = `${prefix}${at}`;
    // The texts as the student would type them, with the decimal separator of now.
    AddMenuEntry(name, {text: example.menu, usable: () => true, act: () => {
      EnsureDecimalSeparator();
      FillBoxes(examples()[at].texts);
    }});
    return name;
  });
}

/** @type {(string | null)[]} one equation's examples, the stiff ones, then the systems' */
let exampleMenu = [];

function OpenExamples() {
  const rect = ById('OwnExamples', HTMLButtonElement).getBoundingClientRect();
  OpenMenuAt(exampleMenu, rect.left, rect.bottom, face);
}

// ---- the window ----

export function OpenOwn() {
  if (!SessionOpen()) return;
  if (!OwnWindow.open) {
    OwnWindow.show();
    FitImage();
  }
  Boxes.f.focus();
}

/** 安定領域 of the last calculation, once there is one (Ctrl+L in this window). */
export function OpenOwnStability() {
  if (Sheet().Results().analysis) OpenStability(Sheet());
}

/** 刻み幅 of the calculation on show, once it has an embedded pair's run (Ctrl+H in this window). */
export function OpenOwnStepSizes() {
  if (Sheet().HasStepSizes()) OpenStepSizes(Sheet());
}

export function CloseOwn() {
  if (!OwnWindow.open) return;
  closing = true;
  try {
    OwnWindow.close();
  } finally {
    closing = false;
  }
}

/** A fresh session of the window, its boxes and switches holding what was kept. */
export function ResetOwn() {
  CloseOwn();
  ResetStability();
  ResetStepSizes();
  sheet?.delete();
  sheet = new (Core().OwnWorksheet)();
  sheet.SetImageSize(graphSize.width, graphSize.height);
  Show(sheet.View());
  const kept = KeptOwn();
  FillBoxes({...Core().OwnStartTexts(), ...kept?.texts});
  if (kept?.methods) RestoreMethods(kept.methods);
  Field.checked = true;
  SystemControls.hidden = true;
  TrueName.textContent = kTrueName;
  Listing.replaceChildren();
  // An empty picture, shown when the window opens.
  store.width = graphSize.width;
  store.height = graphSize.height;
}

AddMenuEntry('own', {text: `${OwnTitle.textContent}…`, shortcut: 'Ctrl+K', usable: () => true,
                     act: OpenOwn});
AddMenuEntry('stability', {text: StabilityEntryText(), shortcut: 'Ctrl+L',
                           usable: (results) => results.analysis, act: OpenOwnStability});
AddMenuEntry('stepSizes', {text: kStepSizesEntry, shortcut: 'Ctrl+H',
                           usable: () => Sheet().HasStepSizes(), act: OpenOwnStepSizes});

/**
 * The methods kept, those of the table: a choice the sheet refuses counts as none kept.
 * @param {string[]} keys
 */
function RestoreMethods(keys) {
  const restored = Sheet().ChooseMethods(
      methodSwitches.map(({key}) => key).filter((key) => keys.includes(key)));
  if (!restored.box) Show(restored);
}

/**
 * A switch per method of the core's table, named by its key ("OwnShowMidpoint"), with its
 * colour on the graph; the last column's comes after them.
 */
function MakeMethodSwitches() {
  ById('OwnTrueSwatch', HTMLElement).style.backgroundColor = Core().TruthColour();
  const last = TrueSwitch.closest('label');
  methodSwitches = Core().Methods().map(({key, name, colour}) => {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = `OwnShow${KeyId(key)}`;
    box.addEventListener('change', () => ChooseMethod(key, box));
    const label = document.createElement('label');
    label.append(box, Swatch(colour), name);
    Columns.insertBefore(label, last);
    return {key, box};
  });
}

/**
 * A switch per component a system may have, after its label ("OwnShowComponent1" …), and the
 * same components as the choices of the plane's two pickers.
 */
function MakeComponentSwitches() {
  const titles = Core().ComponentTitles();
  let last = ById('OwnComponentsLabel', HTMLElement);
  componentSwitches = titles.map((title, component) => {
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.id = `OwnShowComponent${component + 1}`;
    box.addEventListener('change', () => {
      Act('OwnShowComponent', () => Sheet().ShowComponent(component, box.checked));
    });
    const label = document.createElement('label');
    label.append(box, title);
    last.after(label);
    last = label;
    return box;
  });
  for (const picker of [PlaneFirst, PlaneSecond]) {
    picker.replaceChildren(...titles.map((title) => new Option(title)));
  }
}

/** Once the core is there: the picture's size, the switches, the examples, the events. */
export function StartOwn() {
  graphSize = Core().OwnGraphSize();
  MakeMethodSwitches();
  MakeComponentSwitches();
  exampleMenu = [...ExampleEntries('ownExample', () => Core().OwnExamples()), null,
                 ...ExampleEntries('ownStiffExample', () => Core().StiffExamples()), null,
                 ...ExampleEntries('ownSystemExample', () => Core().SystemExamples())];
  for (const box of kExitHandlers.keys()) box.addEventListener('blur', OwnBoxLeft);
  ButtonGo.addEventListener('click', ButtonGoClick);
  ButtonWrite.addEventListener('click', ButtonWriteClick);
  TrueSwitch.addEventListener('change', () => {
    Act('OwnShowTruth', () => Sheet().ShowTruth(TrueSwitch.checked));
  });
  Field.addEventListener('change', () => {
    Act('OwnShowDirectionField', () => Sheet().ShowDirectionField(Field.checked));
  });
  PlaneSwitch.addEventListener('change', () => {
    Act('OwnShowPhasePlane', () => Sheet().ShowPhasePlane(PlaneSwitch.checked));
  });
  PlaneFirst.addEventListener('change', ChoosePlane);
  PlaneSecond.addEventListener('change', ChoosePlane);
  ById('OwnClearTrajectories', HTMLButtonElement).addEventListener('click', () => {
    Act('OwnClearTrajectories', () => Sheet().ClearTrajectories());
  });
  Image.addEventListener('click', ClickPlane);
  ById('OwnExamples', HTMLButtonElement).addEventListener('click', OpenExamples);
  ById('OwnClear', HTMLButtonElement).addEventListener('click', ClearInput);
  ById('OwnCloseButton', HTMLButtonElement).addEventListener('click', CloseOwn);
  Listing.addEventListener('contextmenu', (event) => ShowContextMenu(event, memoMenu, face));
  Image.addEventListener('contextmenu', (event) => ShowContextMenu(event, imageMenu, face));
  OwnTitle.addEventListener('pointerdown', DragWindow);
  OwnTitle.addEventListener('pointerup', () => requestAnimationFrame(FitImage));
  CloseOnEscape(OwnWindow, () => { if (!BoxOpen()) CloseOwn(); });
  window.addEventListener('resize', FitImage);
}

// ---- the share link ----

/**
 * The window's part of the link: its typed texts and 自分の表, the methods chosen, whether the
 * last column and the field are drawn; nothing while it is closed.
 * @returns {OwnShare | null}
 */
export function OwnShareState() {
  if (!OwnWindow.open) return null;
  return {texts: Texts(), methods: ChosenKeys(), truth: TrueSwitch.checked, field: Field.checked};
}

/**
 * The method switches to click, in turn, for the methods of `wanted` to be on: those to go off
 * first, but for one kept on while none of the wanted is, so that no click on the way asks for
 * none, or for more methods than the wanted (or two). A choice the sheet refuses is refused at
 * its click.
 * @param {string[]} wanted
 */
function MethodClicks(wanted) {
  const on = methodSwitches.filter(({key, box}) => wanted.includes(key) && !box.checked);
  const off = methodSwitches.filter(({key, box}) => !wanted.includes(key) && box.checked);
  const staying = methodSwitches.some(({key, box}) => wanted.includes(key) && box.checked);
  const kept = staying ? [] : off.splice(-1);
  return [...off, ...on.slice(0, 1), ...kept, ...on.slice(1)].map(({box}) => box);
}

/**
 * A click on the switch, as a person's.
 * @param {HTMLInputElement} box
 */
function Toggle(box) {
  box.checked = !box.checked;
  box.dispatchEvent(new Event('change'));
}

/**
 * @param {HTMLInputElement} box
 * @param {boolean} on
 */
function SetSwitch(box, on) {
  if (box.checked !== on) Toggle(box);
}

/**
 * A person's actions: open the window, type into each box and leave it (自分の表 has nothing to
 * leave), click the switches, calculate; the first click the sheet refuses ends them.
 * @param {OwnShare | null} own
 * @returns {(() => void)[]}
 */
export function OwnReplaySteps(own) {
  if (!own) return [];
  const steps = [OpenOwn];
  for (const key of kOwnTextKeys) {
    const text = own.texts[key];
    if (text === undefined) continue;
    steps.push(() => {
      Boxes[key].value = text;
      kExitHandlers.get(Boxes[key])?.();
    });
  }
  const methods = own.methods;
  if (methods) {
    steps.push(() => {
      for (const box of MethodClicks(methods)) {
        if (BoxOpen()) return;
        Toggle(box);
      }
    });
  }
  steps.push(() => SetSwitch(TrueSwitch, own.truth ?? true));
  steps.push(() => SetSwitch(Field, own.field ?? true));
  steps.push(ButtonGoClick);
  return steps;
}
