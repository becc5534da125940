// ComboBoxEquation: the equation list as an editable drop-down, its items the core's. The keys of
// a closed list step through the items; an open list moves its highlight and chooses with Enter;
// typing chooses an item only when the text is exactly that item's.
import {BoxOpen} from './boxes.js';
import {Core} from './core.js';
import {ById, Within} from './dom.js';

export const ComboBoxEquation = ById('ComboBoxEquation', HTMLInputElement);
const ComboBoxEquationList = ById('ComboBoxEquationList', HTMLElement);
const ComboArrow = Within(document, '.combo-arrow', HTMLElement);

// The item chosen, -1 for none.
let equationIndex = -1;
// What runs when the text changes: ComboBoxEquationChange.
let changed = () => {};

export function EquationIndex() { return equationIndex; }

/**
 * The list as the window first shows it: no item chosen, the prompt in the field.
 * @param {string} prompt
 */
export function ResetEquationList(prompt) {
  equationIndex = -1;
  ComboBoxEquation.value = prompt;
}

/** @param {number} index */
export function ChooseEquation(index) {
  equationIndex = index;
  ComboBoxEquation.value = Core().EquationItems()[index];
  changed();
}

function ListOpen() { return !ComboBoxEquationList.hidden; }

/** @param {number} index */
function HighlightItem(index) {
  [...ComboBoxEquationList.children].forEach((item, at) => {
    item.setAttribute('aria-selected', String(at === index));
  });
  ComboBoxEquation.setAttribute('aria-activedescendant',
                                index >= 0 ? `ComboBoxEquationItem${index}` : '');
}

function OpenEquationList() {
  ComboBoxEquationList.hidden = false;
  ComboBoxEquation.setAttribute('aria-expanded', 'true');
  HighlightItem(equationIndex);
}

export function CloseEquationList() {
  ComboBoxEquationList.hidden = true;
  ComboBoxEquation.setAttribute('aria-expanded', 'false');
  ComboBoxEquation.removeAttribute('aria-activedescendant');
}

function ToggleEquationList() {
  if (ListOpen()) {
    CloseEquationList();
  } else {
    OpenEquationList();
  }
}

function HighlightedItem() {
  return [...ComboBoxEquationList.children].findIndex(
      (item) => item.getAttribute('aria-selected') === 'true');
}

/**
 * A press on the arrow opens or closes the list, the focus in the field (unless the focus
 * leaving a box brought up a message box); whether it was on the arrow.
 * @param {EventTarget | null} target
 */
export function PressedArrow(target) {
  if (target !== ComboArrow) return false;
  ComboBoxEquation.focus();
  if (!BoxOpen()) ToggleEquationList();
  return true;
}

/** @param {KeyboardEvent} event */
function EquationKey(event) {
  const count = ComboBoxEquationList.children.length;
  const down = event.key === 'ArrowDown';
  const up = event.key === 'ArrowUp';
  if ((down && event.altKey) || event.key === 'F4') {
    ToggleEquationList();
  } else if (ListOpen() && (down || up)) {
    const at = HighlightedItem();
    HighlightItem(Math.max(0, Math.min(count - 1, down ? at + 1 : at - 1)));
  } else if (ListOpen() && event.key === 'Enter') {
    const at = HighlightedItem();
    CloseEquationList();
    if (at >= 0) ChooseEquation(at);
  } else if (ListOpen() && event.key === 'Escape') {
    CloseEquationList();
  } else if (down && equationIndex + 1 < count) {
    ChooseEquation(equationIndex + 1);
  } else if (up && equationIndex > 0) {
    ChooseEquation(equationIndex - 1);
  } else {
    return;
  }
  event.preventDefault();
}

function EquationTyped() {
  CloseEquationList();
  equationIndex = Core().EquationIndexOfText(ComboBoxEquation.value);
  changed();
}

/** The core's items in the list. */
export function BuildEquationList() {
  Core().EquationItems().forEach((text, index) => {
    const item = document.createElement('li');
    item.id = `ComboBoxEquationItem${index}`;
    item.setAttribute('role', 'option');
    item.setAttribute('aria-selected', 'false');
    item.textContent = text;
    item.addEventListener('mousedown', (event) => event.preventDefault());
    item.addEventListener('click', () => {
      CloseEquationList();
      ChooseEquation(index);
    });
    ComboBoxEquationList.append(item);
  });
}

/** @param {() => void} onChange  the handler of a changed text */
export function WireEquationList(onChange) {
  changed = onChange;
  ComboBoxEquation.addEventListener('keydown', EquationKey);
  ComboBoxEquation.addEventListener('input', EquationTyped);
  ComboBoxEquation.addEventListener('blur', CloseEquationList);
}
