// What every handler of the page goes by, as on the desktop, where one event loop runs them all:
// whether the session is open (from the start until the close button ends it), whether a handler
// is running, and where the focus is going while a box's exit handler runs. And the log of the
// handlers that ran, in order, which the browser tests read.

/** @type {string[]} */
const handlerLog = [];
let sessionOpen = false;
let running = 0;
/** @type {HTMLElement | null} */
let leavingTo = null;

export function SessionOpen() { return sessionOpen; }

/** @param {boolean} open */
export function SetSessionOpen(open) { sessionOpen = open; }

/** @param {string} name */
export function LogHandler(name) { handlerLog.push(name); }

/** @returns {readonly string[]} */
export function HandlerLog() { return handlerLog; }

/**
 * Runs `action` as a handler's body: no box's exit handler runs meanwhile.
 * @param {() => void} action
 */
export function WhileRunning(action) {
  ++running;
  try {
    action();
  } finally {
    --running;
  }
}

/**
 * Runs the handler `name`: logged, and no exit handler runs meanwhile.
 * @param {string} name
 * @param {() => void} action
 */
export function RunHandler(name, action) {
  WhileRunning(() => {
    handlerLog.push(name);
    action();
  });
}

/** Where the focus goes while an exit handler runs, for the box it may open; else null. */
export function LeavingTo() { return leavingTo; }

/**
 * A box leaves by the user moving the focus to another control of the page: its exit handler
 * runs. A box opened by a handler moves the focus too, and so does the page or the tab losing
 * it: neither is a leaving.
 * @param {FocusEvent} event
 * @param {() => void} exitHandler
 */
export function BoxLeft(event, exitHandler) {
  if (!sessionOpen || running > 0 || !document.hasFocus()) return;
  leavingTo = event.relatedTarget instanceof HTMLElement ? event.relatedTarget : null;
  try {
    exitHandler();
  } finally {
    leavingTo = null;
  }
}
