// A second instance of the module, beside the page, on the page's compiled code: it makes
// "誤差と収束" of each calculation the page hands it as a copy (analysis_route.js), so that the
// page stays free meanwhile and its window only draws. Only the newest calculation is worth
// making; an older one still waiting is passed over.
import createOdestep from './odestep.js';

/** @typedef {import('./odestep.js').Odestep} Odestep */
/** @typedef {import('./analysis_messages.js').AnalystRequest} AnalystRequest */
/** @typedef {import('./analysis_messages.js').AnalystAnswer} AnalystAnswer */

/**
 * The instance, from the page's first message.
 * @type {Promise<Odestep> | null}
 */
let core = null;
let newest = -1;

/**
 * @param {WebAssembly.Module} compiledModule
 * @returns {Promise<Odestep>}
 */
function Instantiate(compiledModule) {
  return new Promise((resolve, reject) => {
    createOdestep({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiledModule, imports)
            .then((instance) => receive(instance, compiledModule), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

// The answer's analysis is null where it could not be made here: the page then makes it itself.
addEventListener('message', async (event) => {
  const request = /** @type {AnalystRequest} */ (event.data);
  if (request.compiledModule) {
    core = Instantiate(request.compiledModule);
    return;
  }
  const {calculation, copy} = request;
  newest = calculation;
  /** @type {AnalystAnswer} */
  const answer = {calculation, analysis: null, copy};
  try {
    const module = await core;
    // A later message already waiting runs first and becomes the newest.
    await new Promise((resume) => setTimeout(resume));
    if (calculation !== newest) return;
    answer.analysis = module?.AnalysisOfCopy(copy) ?? null;
  } catch {
    // The page makes it itself.
  }
  postMessage(answer);
});
