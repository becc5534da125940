// The page, the desktop's window in a browser: it starts once the core and the fonts are there,
// replays a share link, and then makes what it will need next (the decimal separator, the chart
// library, the analysis's worker, the service worker). Each part is a module of its own: the main
// window (main_window.js) and 「自分の式」 (own_window.js), the menus, the analysis and the step
// work they share, the handout and the exercise sheet for print, the share link.
import {StartAnalysisAhead, OpenAnalysis, WireAnalysisWindow} from './analysis_window.js';
import {BoxOpen, WireBoxes} from './boxes.js';
import {EnsureDecimalSeparator, LoadCore, ReadDecimalSeparator} from './core.js';
import {BuildEquationList} from './equation_list.js';
import {HandlerLog, SessionOpen} from './handlers.js';
import {MemoText, WireMemo} from './listing.js';
import {ImagePixelAt, MainFace, ShowMainWindow, StartSession, WireMainWindow}
    from './main_window.js';
import {WireMenus} from './menus.js';
import {ContainsOwn, OpenOwn, OpenOwnStability, OpenOwnStepSizes, OwnFace, StartOwn}
    from './own_window.js';
import {WirePrintView} from './print_view.js';
import {ReplayLink} from './share.js';
import {WireStabilityWindow} from './stability_window.js';
import {WireStepSizes} from './step_sizes.js';
import {WireStepWork} from './step_work.js';

// What the browser tests read.
window.odestepHandlerLog = HandlerLog();
window.odestepMemoText = MemoText;
window.odestepImagePixelAt = ImagePixelAt;

// The keys of 「自分の式」's own windows, where it has the focus: 安定領域 and 刻み幅.
/** @type {ReadonlyMap<string, () => void>} */
const kOwnWindowKeys = new Map([['KeyL', OpenOwnStability], ['KeyH', OpenOwnStepSizes]]);

/**
 * Ctrl+E opens the analysis of the window that has the focus, once there is a calculation;
 * Ctrl+K opens 「自分の式」 wherever the focus is; Ctrl+L and Ctrl+H, in 「自分の式」 only, its
 * 安定領域 and its 刻み幅.
 * @param {KeyboardEvent} event
 */
function ShortcutKey(event) {
  const own = ContainsOwn(document.activeElement);
  const ownWindow = own ? kOwnWindowKeys.get(event.code) : undefined;
  if (!SessionOpen() || BoxOpen() || !event.ctrlKey || event.altKey || event.shiftKey ||
      event.metaKey || !(event.code === 'KeyE' || event.code === 'KeyK' || ownWindow)) {
    return;
  }
  event.preventDefault();
  if (event.code === 'KeyK') {
    OpenOwn();
    return;
  }
  if (ownWindow) {
    ownWindow();
    return;
  }
  const face = own ? OwnFace() : MainFace();
  if (face.sheet().Results().analysis) OpenAnalysis(face);
}

function Wire() {
  WireMainWindow();
  document.addEventListener('keydown', ShortcutKey, true);
  WireMenus();
  WireAnalysisWindow();
  WireStepWork();
  WireStabilityWindow();
  WireStepSizes();
  WirePrintView();
  WireMemo();
  WireBoxes();
  window.addEventListener('languagechange', ReadDecimalSeparator);
}

async function Boot() {
  const faces = ['12px "odestep Mincho"', '12px "odestep Gothic"', '12px "odestep PGothic"'];
  await Promise.all([LoadCore(), ...faces.map((face) => document.fonts.load(face))]);
  BuildEquationList();
  StartOwn();
  Wire();
  ShowMainWindow();
  StartSession();
  ReplayLink();
  requestAnimationFrame(() => {
    performance.mark('odestep-ready');
    document.documentElement.dataset.state = 'ready';
    setTimeout(EnsureDecimalSeparator);
    StartAnalysisAhead();
    // Offline from the second visit on: every file of the site is kept by the service worker.
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    }
  });
}

Boot();
