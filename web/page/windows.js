// The windows over the page (the analysis, the step work, 「自分の式」): each moves by its title bar,
// as the desktop's do, to show the page under it, and its title bar stays in view.

// How much of a window stays in view at either side.
const kWindowKeptInView = 40;

/** @param {PointerEvent} event */
export function DragWindow(event) {
  const title = event.currentTarget;
  if (event.button !== 0 || !(title instanceof HTMLElement)) return;
  const dialog = title.closest('dialog');
  if (!dialog) return;
  event.preventDefault();
  const rect = dialog.getBoundingClientRect();
  const grip = {x: event.clientX - rect.left, y: event.clientY - rect.top};
  /** @param {PointerEvent} moved */
  const move = (moved) => {
    const left = Math.min(Math.max(moved.clientX - grip.x, kWindowKeptInView - rect.width),
                          innerWidth - kWindowKeptInView);
    const top = Math.min(Math.max(moved.clientY - grip.y, 0), innerHeight - title.offsetHeight);
    dialog.style.transform = 'none';
    dialog.style.left = `${left}px`;
    dialog.style.top = `${top}px`;
  };
  title.setPointerCapture(event.pointerId);
  title.addEventListener('pointermove', move);
  title.addEventListener('pointerup', () => title.removeEventListener('pointermove', move),
                         {once: true});
}

/**
 * Escape closes the window, or does what `close` does.
 * @param {HTMLElement} window
 * @param {() => void} close
 */
export function CloseOnEscape(window, close) {
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    close();
  });
}
