// The page's border with the core compiled to WebAssembly (odestep.js): its one instance, its
// compiled code (which the analysis's worker instantiates again rather than compiling it once
// more), and the decimal separator it reads and writes numbers with.
import createOdestep from './odestep.js';

/** @typedef {import('./odestep.js').Odestep} Odestep */

/** @type {Odestep | null} */
let instance = null;
/** @type {WebAssembly.Module | null} */
let compiledModule = null;

/** @type {import('./odestep.js').InstantiateWasm} */
function InstantiateModule(imports, receive) {
  const fetchModule = () => fetch('odestep.wasm', {credentials: 'same-origin'});
  WebAssembly.instantiateStreaming(fetchModule(), imports)
      // A server that sends the module under another type: compiled from its bytes.
      .catch(() => fetchModule().then((response) => response.arrayBuffer())
                                .then((bytes) => WebAssembly.instantiate(bytes, imports)))
      .then(({module, instance}) => {
        compiledModule = module;
        receive(instance, module);
      });
  return {};
}

/** @returns {Promise<Odestep>} */
export async function LoadCore() {
  instance = await createOdestep({instantiateWasm: InstantiateModule});
  return instance;
}

/**
 * The instance; the page uses it only once LoadCore has it.
 * @returns {Odestep}
 */
export function Core() {
  if (!instance) throw new Error('The core is not loaded yet');
  return instance;
}

/**
 * A box's text as the core gets it: a lone surrogate (which UTF-8 cannot hold) becomes U+FFFD,
 * as it would in the desktop's conversion, instead of taking the next character with it.
 * @param {HTMLInputElement | HTMLTextAreaElement} box
 */
export function BoxText(box) { return box.value.toWellFormed(); }

/** @returns {WebAssembly.Module | null} */
export function CompiledModule() { return compiledModule; }

// The decimal separator follows the browser's language, as the desktop's follows the locale.
// The first use of the locale's data takes a while, so it is read once the page is usable, or
// at the first action that may read or write a number, whichever comes first.
let separatorRead = false;

export function ReadDecimalSeparator() {
  const parts = new Intl.NumberFormat(navigator.language).formatToParts(0.5);
  Core().SetDecimalSeparator(parts.find((part) => part.type === 'decimal')?.value ?? '.');
  separatorRead = true;
}

export function EnsureDecimalSeparator() {
  if (!separatorRead) ReadDecimalSeparator();
}
