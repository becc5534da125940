// A face: a window with a worksheet, whose results the menus, the analysis and the step work read
// (the main window's and 「自分の式」's). A declaration of its own, so that the modules that take a
// face import nothing of the windows that make one.
import type {Sheet} from './odestep.js';

export interface Face {
  /** Its worksheet. */
  sheet: () => Sheet;
  /** Where its listing stands. */
  memo: HTMLElement;
  /** Its picture's pixel under a point of the page, or null outside the picture. */
  pixelAt: (clientX: number, clientY: number) => {x: number; y: number} | null;
}
