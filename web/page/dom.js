// The page's elements by their ids, of the kind the code expects: a page without one is a build
// gone wrong, and says so at once rather than at the first use.

/**
 * @template {Element} T
 * @param {string} id
 * @param {{new (): T, prototype: T}} kind
 * @returns {T}
 */
export function ById(id, kind) {
  return OfKind(document.getElementById(id), kind, `#${id}`);
}

/**
 * The first element under `parent` that `selector` matches.
 * @template {Element} T
 * @param {ParentNode} parent
 * @param {string} selector
 * @param {{new (): T, prototype: T}} kind
 * @returns {T}
 */
export function Within(parent, selector, kind) {
  return OfKind(parent.querySelector(selector), kind, selector);
}

/**
 * @template {Element} T
 * @param {Element | null} element
 * @param {{new (): T, prototype: T}} kind
 * @param {string} name
 * @returns {T}
 */
function OfKind(element, kind, name) {
  if (!(element instanceof kind)) throw new Error(`The page has no ${kind.name} ${name}`);
  return element;
}

/**
 * A canvas's 2D context.
 * @param {HTMLCanvasElement} canvas
 * @returns {CanvasRenderingContext2D}
 */
export function Context2d(canvas) {
  const context = canvas.getContext('2d');
  if (!context) throw new Error('The browser draws no 2D canvas');
  return context;
}

/**
 * The element that holds the focus, or null where nothing that can hold it does.
 * @returns {HTMLElement | null}
 */
export function FocusedElement() {
  return document.activeElement instanceof HTMLElement ? document.activeElement : null;
}

/**
 * A method's key as the ids of its controls hold it, as the desktop names them: "rk38" in
 * "OwnShowRk38" and "Rk38Pane".
 * @param {string} key
 */
export function KeyId(key) {
  return key.charAt(0).toUpperCase() + key.slice(1);
}

/**
 * A table's row of the core's texts: header cells, or data cells.
 * @param {readonly string[]} texts
 * @param {'th' | 'td'} kind
 */
export function TextRow(texts, kind) {
  const row = document.createElement('tr');
  for (const text of texts) {
    const cell = document.createElement(kind);
    cell.textContent = text;
    row.append(cell);
  }
  return row;
}

/**
 * A method's colour beside its name: by default a short line, as the graph draws it (page.css:
 * .own-swatch); the stability regions' key has squares.
 * @param {string} colour
 * @param {string} kind  the swatch's class
 */
export function Swatch(colour, kind = 'own-swatch') {
  const swatch = document.createElement('span');
  swatch.className = kind;
  swatch.ariaHidden = 'true';
  swatch.style.backgroundColor = colour;
  return swatch;
}

/**
 * A line of a window's key: the swatch, then the core's text.
 * @param {{colour: string, text: string}} line
 * @param {string} [kind]  the swatch's class
 */
export function KeyLine({colour, text}, kind) {
  const item = document.createElement('li');
  item.append(Swatch(colour, kind), text);
  return item;
}
