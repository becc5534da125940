// The one route of "誤差と収束": after each calculation of either window the worksheet's copy of
// it (calculation_copy.h) goes to a second instance of the module in a worker beside the page
// (analysis_worker.js), which makes its eight runs while the page stays free, so that opening the
// window only draws. Where there is no worker the page makes the analysis of the same copy when
// it has nothing else to do, or when the window needs it. Only the last calculation's analysis is
// worth making.
import {CompiledModule, Core} from './core.js';
import {ListingGrows} from './listing.js';

/** @typedef {import('./face.js').Face} Face */
/** @typedef {import('./analysis_messages.js').AnalystRequest} AnalystRequest */
/** @typedef {import('./analysis_messages.js').AnalystAnswer} AnalystAnswer */

/**
 * An analysis and the copy of the calculation its tables' CSV is made of when saved.
 * @typedef {{analysis: import('./odestep.js').Analysis, copy: Uint8Array<ArrayBuffer>}}
 *     MadeAnalysis
 */

/**
 * The analysis of a calculation made ahead: pending until `done` is kept, then `made` (null:
 * to be made on the page).
 * @typedef {object} Ahead
 * @property {number} calculation
 * @property {Face} face
 * @property {MadeAnalysis | null} made
 * @property {boolean} pending
 * @property {boolean} awaited  whether the window waits for it already
 * @property {Promise<void>} done
 * @property {(made: MadeAnalysis | null) => void} settle
 */

// The calculations of this session (ButtonGoClicks of either window), to know whether an
// analysis made ahead is still the last calculation's.
let calculations = 0;
/** @type {Ahead | null} */
let ahead = null;
/** @type {Worker | null} */
let analyst = null;

/**
 * @param {number} calculation
 * @param {Face} face
 * @returns {Ahead}
 */
function AheadOf(calculation, face) {
  /** @type {() => void} */
  let kept = () => {};
  /** @type {Ahead} */
  const entry = {calculation, face, made: null, pending: true, awaited: false,
                 done: new Promise((keep) => { kept = keep; }),
                 settle(analysis) {
                   if (!entry.pending) return;
                   entry.made = analysis;
                   entry.pending = false;
                   kept();
                 }};
  return entry;
}

export function CountCalculation() { ++calculations; }

/** The number of the last calculation. */
export function LastCalculation() { return calculations; }

/** A new session: no analysis of the last one's is current. */
export function ForgetAnalyses() {
  ++calculations;
  ahead = null;
}

/**
 * The analysis of a copy, made here.
 * @param {Uint8Array<ArrayBuffer> | null} copy
 * @returns {MadeAnalysis | null}
 */
function AnalyseHere(copy) {
  const analysis = copy && Core().AnalysisOfCopy(copy);
  return analysis && copy ? {analysis, copy} : null;
}

/**
 * The analysis of the face's last calculation is made ahead: by the worker, handed the copy once
 * the listing has grown (on two cores the worker would slow its frames), else here when the page
 * is idle.
 * @param {Face} face
 */
export function PrepareAnalysis(face) {
  const calculation = calculations;
  const copy = face.sheet().CalculationCopy();
  if (!copy) return;
  if (analyst) {
    ahead = AheadOf(calculation, face);
    const post = () => {
      if (calculation !== calculations || !analyst) return;
      if (ListingGrows()) {
        requestAnimationFrame(post);
        return;
      }
      /** @type {AnalystRequest} */
      const request = {calculation, copy};
      analyst.postMessage(request, [copy.buffer]);
    };
    post();
    return;
  }
  const prepare = () => {
    if (calculation !== calculations) return;
    if (ListingGrows()) {
      requestIdleCallback(prepare);
      return;
    }
    ahead = AheadOf(calculation, face);
    ahead.settle(AnalyseHere(copy));
  };
  requestIdleCallback(prepare);
}

/**
 * Whether the analysis of the face's last calculation is still being made; `then` runs once it
 * is, however often this is asked meanwhile.
 * @param {Face} face
 * @param {() => void} then
 */
export function AwaitAnalysis(face, then) {
  const current = ahead;
  if (current?.calculation !== calculations || current.face !== face || !current.pending) {
    return false;
  }
  if (!current.awaited) {
    current.awaited = true;
    current.done.then(then);
  }
  return true;
}

/**
 * The analysis of the face's last calculation: the one made ahead, or made here now; null
 * without a calculation.
 * @param {Face} face
 */
export function AnalysisOf(face) {
  const current = ahead;
  const made = current?.calculation === calculations && current.face === face ?
      current.made : null;
  return made ?? AnalyseHere(face.sheet().CalculationCopy());
}

/**
 * The face whose last calculation's analysis the worker has just made, or null (also where it
 * could not make it: the page then makes it when it is needed).
 * @param {AnalystAnswer} answer
 */
function Answered(answer) {
  if (ahead?.calculation !== answer.calculation) return null;
  ahead.settle(answer.analysis && {analysis: answer.analysis, copy: answer.copy});
  return answer.analysis ? ahead.face : null;
}

/**
 * The worker, handed the module's compiled code: compiling it there again would cost as much
 * once more, and its code would start cold. `made` hears of each analysis it makes.
 * @param {(face: Face) => void} made
 */
export function StartAnalyst(made) {
  const compiledModule = CompiledModule();
  if (!compiledModule) return;
  const worker = new Worker(new URL('./analysis_worker.js', import.meta.url), {type: 'module'});
  analyst = worker;
  /** @type {AnalystRequest} */
  const start = {compiledModule};
  worker.postMessage(start);
  worker.addEventListener('message', (event) => {
    const face = Answered(/** @type {AnalystAnswer} */ (event.data));
    if (face) made(face);
  });
  worker.addEventListener('error', (event) => {
    event.preventDefault();
    worker.terminate();
    analyst = null;
    ahead?.settle(null);
  });
}
