// The page's handout and exercise sheet: the core's print documents (the same the desktop writes
// as PDF files) set as elements in the print view, which only the print stylesheet shows, then
// the browser's own printing. The browser embeds the page's fonts in what it prints, the text
// stays selectable and searchable, and no PDF library comes with the page.
import {ShowBox} from './boxes.js';
import {BoxText, Core, EnsureDecimalSeparator} from './core.js';
import {ById, Within} from './dom.js';
import {AddMenuEntry} from './menus.js';
import {CloseOnEscape, DragWindow} from './windows.js';

/** @typedef {import('./odestep.js').PrintDocument} PrintDocument */
/** @typedef {import('./odestep.js').PrintBlock} PrintBlock */
/** @typedef {import('./odestep.js').Sketch} Sketch */
/** @typedef {import('./odestep.js').SketchRect} SketchRect */

const PrintView = ById('PrintView', HTMLElement);
const ExerciseWindow = ById('ExerciseWindow', HTMLDialogElement);
const ExerciseCount = ById('ExerciseCount', HTMLInputElement);
const ExerciseSeed = ById('ExerciseSeed', HTMLInputElement);
const ExerciseMethod = ById('ExerciseMethod', HTMLSelectElement);

const kSvg = 'http://www.w3.org/2000/svg';
// A sketch's text box is its digits' height; the proportional face's capitals stand this part
// of its size.
const kCapHeight = 0.73;

/**
 * @template {keyof HTMLElementTagNameMap} Tag
 * @param {Tag} tag
 * @param {string} className
 * @param {string} [text]
 * @returns {HTMLElementTagNameMap[Tag]}
 */
function NewElement(tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

/**
 * @param {string} tag
 * @param {Record<string, string | number>} attributes
 */
function SvgElement(tag, attributes) {
  const element = document.createElementNS(kSvg, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, `${value}`);
  return element;
}

/** @param {SketchRect} rect  edges included */
function RectAttributes([left, top, right, bottom]) {
  return {x: left, y: top, width: right - left + 1, height: bottom - top + 1};
}

// Clip paths are named across the whole view.
let clipCount = 0;

/**
 * The picture as the desktop's writer draws it: a stroke's pen block reaches right and down from
 * its point, so the line runs half a pen further on; a text's ink fills its box's height.
 * @param {Sketch} sketch
 */
function SketchElement(sketch) {
  const svg = SvgElement('svg', {viewBox: `0 0 ${sketch.width} ${sketch.height}`,
                                 class: 'print-sketch', role: 'img'});
  const defs = SvgElement('defs', {});
  svg.append(defs, SvgElement('rect', {...RectAttributes([0, 0, sketch.width - 1,
                                                          sketch.height - 1]), fill: 'white'}));
  /** @type {Map<string, string>} */
  const clips = new Map();
  /** @param {SketchRect} rect */
  const clipOf = (rect) => {
    const name = rect.join(',');
    let id = clips.get(name);
    if (!id) {
      id = `PrintClip${++clipCount}`;
      const clip = SvgElement('clipPath', {id});
      clip.append(SvgElement('rect', RectAttributes(rect)));
      defs.append(clip);
      clips.set(name, id);
    }
    return `url(#${id})`;
  };
  for (const item of sketch.items) {
    if (item.kind === 'fill') {
      svg.append(SvgElement('rect', {...RectAttributes(item.rect), fill: item.colour}));
    } else if (item.kind === 'stroke') {
      const half = item.width / 2;
      const points = [];
      for (let i = 0; i + 1 < item.points.length; i += 2) {
        points.push(`${item.points[i] + half},${item.points[i + 1] + half}`);
      }
      svg.append(SvgElement('polyline', {
        points: points.join(' '), fill: 'none', stroke: item.colour, 'stroke-width': item.width,
        'stroke-linecap': 'square', 'stroke-linejoin': 'miter', 'clip-path': clipOf(item.clip)}));
    } else {
      const [left, top, right, bottom] = item.box;
      const text = SvgElement('text', {
        x: (left + right + 1) / 2, y: bottom + 1, 'text-anchor': 'middle', fill: item.colour,
        'font-size': (bottom - top + 1) / kCapHeight, class: 'print-sketch-text'});
      text.textContent = item.text;
      svg.append(text);
    }
  }
  return svg;
}

/**
 * A header row and rows of cells; `head` repeats on every page the rows run onto.
 * @param {string} className
 * @param {string[]} header
 * @param {string[][]} rows
 */
function TableElement(className, header, rows) {
  const table = NewElement('table', className);
  const head = table.createTHead().insertRow();
  for (const cell of header) head.append(NewElement('th', '', cell));
  const body = table.createTBody();
  for (const cells of rows) {
    const row = body.insertRow();
    for (const cell of cells) row.append(NewElement('td', '', cell));
  }
  return table;
}

/** @param {PrintBlock} block */
function BlockElement(block) {
  switch (block.kind) {
    case 'heading': return NewElement('h2', 'print-heading', block.text);
    case 'paragraph': return NewElement('p', 'print-paragraph', block.text);
    case 'facts': {
      const facts = NewElement('table', 'print-facts');
      for (const [label, value] of block.rows) {
        const row = facts.insertRow();
        row.append(NewElement('th', '', label), NewElement('td', '', value));
      }
      return facts;
    }
    case 'listing': {
      // The listing's own lines in its fixed-pitch face, its header above them on every page.
      const listing = NewElement('div', 'print-listing');
      const table = TableElement('print-listing-rows', [block.header],
                                 block.rows.map((row) => [row]));
      for (const cell of table.tBodies[0].querySelectorAll('td')) cell.className = 'print-row';
      listing.append(table);
      for (const note of block.notes) listing.append(NewElement('div', 'print-listing-note', note));
      return listing;
    }
    case 'graph': {
      const figure = NewElement('figure', 'print-graph');
      const key = NewElement('div', 'print-key');
      for (const {colour, text} of block.key) {
        const swatch = NewElement('span', 'print-swatch');
        swatch.style.borderColor = colour;
        const entry = NewElement('span', 'print-key-entry');
        entry.append(swatch, text);
        key.append(entry);
      }
      figure.append(SketchElement(block.sketch), key);
      return figure;
    }
    case 'table': return TableElement('print-table', block.header, block.rows);
    case 'boxes': {
      const boxes = NewElement('div', 'print-boxes');
      boxes.append(NewElement('div', 'print-caption', block.caption));
      for (const label of block.labels) {
        const line = NewElement('div', 'print-answer');
        line.append(NewElement('span', 'print-answer-label', label),
                    NewElement('span', 'print-answer-box'));
        boxes.append(line);
      }
      return boxes;
    }
    case 'lines': {
      const lines = NewElement('div', 'print-lines');
      lines.append(NewElement('div', 'print-caption', block.caption));
      for (const line of block.lines) lines.append(NewElement('div', 'print-line', line));
      return lines;
    }
    case 'break': return NewElement('div', 'print-break');
  }
}

/** @param {PrintDocument} printed */
function DocumentElement(printed) {
  const section = NewElement('section', 'print-document');
  section.append(NewElement('h1', 'print-title', printed.title),
                 NewElement('p', 'print-subtitle', printed.subtitle),
                 ...printed.blocks.map(BlockElement));
  return section;
}

/**
 * Sets the documents in the print view, each from a page of its own, and prints them. The view
 * stays until the next print, so that printing again prints the same.
 * @param {PrintDocument[]} documents
 */
export function PrintDocuments(documents) {
  PrintView.replaceChildren(...documents.map(DocumentElement));
  print();
}

function OpenExercises() {
  if (ExerciseMethod.options.length === 0) {
    for (const {key, name} of Core().ExerciseMethods()) ExerciseMethod.add(new Option(name, key));
  }
  if (!ExerciseWindow.open) ExerciseWindow.showModal();
  ExerciseCount.focus();
}

// The sheet and its key, or the core's error box for a refused field.
function MakeExercises() {
  EnsureDecimalSeparator();
  const made = Core().ExerciseDocuments(BoxText(ExerciseCount), BoxText(ExerciseSeed),
                                        ExerciseMethod.value);
  if (made.box) {
    ShowBox(made.box);
    return;
  }
  ExerciseWindow.close();
  PrintDocuments([made.sheet, made.key]);
}

AddMenuEntry('print', {
  text: PrintView.dataset.entry ?? '', usable: (results) => results.handout,
  act: ({face}) => {
    const handout = face.sheet().Handout();
    if (handout) PrintDocuments([handout]);
  },
});
AddMenuEntry('exercises', {
  text: ExerciseWindow.dataset.entry ?? '', usable: () => true, act: OpenExercises,
});

export function WirePrintView() {
  ById('ExerciseMake', HTMLButtonElement).addEventListener('click', MakeExercises);
  ById('ExerciseClose', HTMLButtonElement).addEventListener('click', () => ExerciseWindow.close());
  for (const box of [ExerciseCount, ExerciseSeed]) {
    box.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') MakeExercises();
    });
  }
  Within(ExerciseWindow, '.box-title', HTMLElement).addEventListener('pointerdown', DragWindow);
  CloseOnEscape(ExerciseWindow, () => ExerciseWindow.close());
}
