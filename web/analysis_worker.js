// A second instance of the module, beside the page, on the page's compiled code: it makes
// "誤差と収束" of each calculation the page hands it, so that the page stays free meanwhile and
// its window only draws. Only the newest calculation is worth making; an older one still
// waiting is passed over.
'use strict';

importScripts('odestep.js');

let core = null;  // a promise of the instance, from the page's first message
let newest = null;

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

// The answer is null where the analysis could not be made here: the page then makes it itself.
self.addEventListener('message', async ({data}) => {
  if (data.compiledModule) {
    core = Instantiate(data.compiledModule);
    return;
  }
  newest = data.calculation;
  let analysis = null;
  try {
    const module = await core;
    // A later message already waiting runs first and becomes the newest.
    await new Promise((resume) => setTimeout(resume));
    if (data.calculation !== newest) return;
    analysis = module.AnalysisOfCopy(data.copy);
    if (analysis) analysis.copy = data.copy;  // what its tables' CSV is made of
  } catch {
    // The page makes it itself.
  }
  self.postMessage({calculation: data.calculation, analysis});
});
